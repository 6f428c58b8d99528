/*
 * Joins the window's grids, lists and date boxes to the shared `documents` state. A handler copies
 * the user's choice into that state, calls the list or workflow function that works on it, and has
 * the result drawn back. The widgets hold only a copy in the same order as the state, so a widget
 * row serves directly as an index into the state's list. Refilling that copy must not pass for
 * user input, which is what drawing_ and the signal blockers prevent. Opening a document passes
 * held_ and then may_leave_ before any state changes.
 */
#include "documents/editor/document_lists_view.h"

#include <QMenu>
#include <QSignalBlocker>

#include "core/shared/grid_print.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/documents_state.h"
#include "documents/editor/workflow.h"
#include "platform/ui/dialogs.h"

namespace documents {

using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

// Grid row 0 is left alone for the captions: three list rows give a row count of 4, and list row 0
// lands in grid row 1. A list row with fewer than kListColumns texts yields empty ones, which also
// clears what an earlier drawing left in those cells.
void draw_list(Grid* grid, const ListRows& list) {
  grid->set_row_count(static_cast<int>(list.rows.size()) + 1);
  for (int r = 0; r < list.rows.size(); ++r)
    for (int c = 0; c < kListColumns; ++c) grid->set_text(r + 1, c, list.rows[r].value(c));
}

}  // namespace

DocumentListsView::DocumentListsView(QWidget* window, const ListUnits& units, std::function<void()> redraw,
                                     std::function<void()> print_bill, std::function<bool()> held,
                                     std::function<bool()> may_leave)
    : QObject(window),
      window_(window),
      u_(units),
      redraw_(std::move(redraw)),
      print_bill_(std::move(print_bill)),
      held_(std::move(held)),
      may_leave_(std::move(may_leave)) {
  for (Grid* grid : {u_.in_term, u_.overdue, u_.pending, u_.returned}) {
    connect(grid, &Grid::double_clicked, this, [this, grid](int row, int) { open_row(grid, row); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) { list_menu(grid, at); });
  }
  connect(u_.retained_types, &platform::ui::CheckList::checkChanged, this, [this](int index, bool ticked) {
    if (drawing_) return;
    list_retained_by_type(documents, index, ticked);
    draw();
  });
  connect(u_.retained_numbers, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // held_ comes first, so the user is not asked about leaving the document when nothing could be
    // opened anyway.
    if (held_ && held_()) return;
    if (may_leave_ && !may_leave_()) return;
    documents.queries.retained_current = u_.retained_numbers->row(item);
    Notices notices;
    if (open_history_document(documents, &notices)) {
      redraw_();
      return;
    }
    // A failed opening may have taken the number out of the list, so the list is redrawn before
    // the message appears.
    draw();
    for (const Notice& n : notices) platform::ui::message_box(n.text, n.title, MessageIcon::kWarning);
  });
  connect(u_.posted_types, &platform::ui::CheckList::checkChanged, this,
          [this](int index, bool ticked) { posted_type_ticked(index, ticked); });
  // The dates are taken as they change; the years are judged when the user is done
  // with a box (Enter, leaving it), never at each arrow key or digit on the way.
  for (QDateEdit* box : {u_.from, u_.to}) {
    connect(box, &QDateEdit::dateChanged, this, [this] {
      documents.queries.from = u_.from->date();
      documents.queries.to = u_.to->date();
    });
    connect(box, &QDateEdit::editingFinished, this, [this, box] {
      QDateEdit* other = box == u_.to ? u_.from : u_.to;
      // On the way from one date to the other the pair is not done yet.
      if (other->hasFocus()) return;
      // Both dates are compared, not just this box's. If the first date was changed and focus
      // moved to the second, the check above put off judging; leaving the second box unchanged
      // still gets here with a differing first date.
      if (QDate{u_.from->date()} == checked_dates_[0] && QDate{u_.to->date()} == checked_dates_[1]) return;
      query_date_changed();
    });
  }
  checked_dates_ = {u_.from->date(), u_.to->date()};
  connect(u_.posted_numbers, &platform::ui::CheckList::checkChanged, this, [this](int index, bool ticked) {
    if (drawing_ || index < 0 || index >= documents.queries.posted_numbers.size()) return;
    documents.queries.posted_numbers[index].ticked = ticked;
  });
  connect(u_.posted_numbers, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { open_posted(u_.posted_numbers->row(item)); });
  connect(u_.tick_all, &QCheckBox::toggled, this, [this](bool ticked) {
    // The ticks are changed in the state only; draw() then carries them to the list.
    u_.tick_all->setText(toggle_all_results(documents, ticked));
    draw();
  });
  // dateChanged reports changes only, so the dates the boxes start with have to be copied here.
  documents.queries.from = u_.from->date();
  documents.queries.to = u_.to->date();
}

void DocumentListsView::fill() {
  fill_order_deadline_lists(documents);
  fill_review_lists(documents);
  draw();
}

void DocumentListsView::draw() {
  drawing_ = true;
  const DocumentLists& lists = documents.lists;
  draw_list(u_.in_term, lists.in_term);
  draw_list(u_.overdue, lists.overdue);
  draw_list(u_.pending, lists.pending);
  draw_list(u_.returned, lists.returned);
  const QueryPanelState& q = documents.queries;
  {
    const QSignalBlocker block(u_.retained_numbers);
    u_.retained_numbers->clear();
    u_.retained_numbers->addItems(q.retained_numbers);
  }
  {
    const QSignalBlocker block(u_.posted_numbers);
    u_.posted_numbers->clear();
    for (const CheckedNumber& item : q.posted_numbers) u_.posted_numbers->add_item(item.number, item.ticked);
  }
  // Must be reached on every path: an early return above would leave the tick handlers ignoring
  // the user.
  drawing_ = false;
}

bool DocumentListsView::run_workflow_step() {
  if (held_ && held_()) return false;
  const Notices notices = process_workflow_action(
      documents,
      [](const QString& prompt, const QString& title) { return platform::ui::input_box(prompt, title); },
      print_bill_);
  // `done` is tested before `question`, so a notice with both set shows the information icon.
  for (const Notice& n : notices)
    platform::ui::message_box(n.text, n.title,
                              n.done       ? MessageIcon::kInformation
                              : n.question ? MessageIcon::kQuestion
                                           : MessageIcon::kError);
  draw();
  // Success is read from the state, not from the notices, since a successful step may bring
  // notices too.
  return documents.step_ok;
}

void DocumentListsView::open_row(Grid* grid, int row) {
  if (held_ && held_()) return;
  if (may_leave_ && !may_leave_()) return;
  DocumentLists& lists = documents.lists;
  ListRows* list = grid == u_.in_term ? &lists.in_term
                   : grid == u_.overdue ? &lists.overdue
                   : grid == u_.pending ? &lists.pending
                                        : &lists.returned;
  // Turns the grid row into a list index: with three rows, grid row 3 gives 2, while the caption
  // row 0 or a row 4 gives -1, meaning no current row.
  list->current = row >= 1 && row <= list->rows.size() ? row - 1 : -1;
  bool opened = false;
  Notices notices;
  if (list == &lists.in_term) opened = open_current_order(documents, &notices);
  if (list == &lists.overdue) opened = open_overdue_order(documents, &notices);
  if (list == &lists.pending) opened = open_pending_document(documents, &notices);
  if (list == &lists.returned) opened = open_returned_document(documents, &notices);
  // Also true when the document was gone and the lists were rebuilt, so the fresh lists are drawn
  // before the notice is shown.
  if (opened) redraw_();
  for (const Notice& n : notices) platform::ui::message_box(n.text, n.title, MessageIcon::kWarning);
}

void DocumentListsView::list_menu(Grid* grid, const QPoint& at) {
  const bool orders = grid == u_.in_term || grid == u_.overdue;
  const QString title = grid == u_.in_term   ? kInTermListTitle
                        : grid == u_.overdue ? kOverdueListTitle
                        : grid == u_.pending ? kPendingListTitle
                                             : kReturnedListTitle;
  QMenu menu;
  // Capturing locals by reference relies on exec() below blocking until the menu closes. The lists
  // are rebuilt in pairs, so refreshing one also refreshes its partner.
  menu.addAction(QStringLiteral("刷新"), [&] {
    if (orders) {
      fill_order_deadline_lists(documents);
    } else {
      fill_review_lists(documents);
    }
    draw();
  });
  menu.addAction(QStringLiteral("打印"), [&] { core::print_grid_with_title(grid, title); });
  menu.exec(grid->viewport()->mapToGlobal(at));
}

void DocumentListsView::posted_type_ticked(int index, bool ticked) {
  if (drawing_) return;
  QueryPanelState& q = documents.queries;
  q.from = u_.from->date();
  q.to = u_.to->date();
  if (!list_posted_by_type(documents, index, ticked)) {
    {
      // The refused tick is put back with signals blocked; otherwise the change would call this
      // handler again.
      const QSignalBlocker block(u_.posted_types);
      u_.posted_types->set_checked(index, !ticked);
    }
    platform::ui::message_box(kSameYearMessage, QString(), MessageIcon::kNone);
    return;
  }
  draw();
}

void DocumentListsView::query_date_changed() {
  QueryPanelState& q = documents.queries;
  q.from = u_.from->date();
  q.to = u_.to->date();
  // Recorded before the message box opens, so an editingFinished raised by the focus moving to it
  // finds the pair already judged.
  checked_dates_ = {q.from, q.to};
  if (same_query_year(q)) {
    u_.posted_types->set_current_index(-1);
  } else {
    platform::ui::message_box(kSameYearMessage, QString(), MessageIcon::kNone);
  }
}

void DocumentListsView::open_posted(int index) {
  if (held_ && held_()) return;
  if (may_leave_ && !may_leave_()) return;
  QueryPanelState& q = documents.queries;
  q.posted_current = index;
  // A double click (or Enter) on a number shows it, ticked or not: the tick is for
  // the summary, the activation says which document to show.
  if (index >= 0 && index < q.posted_numbers.size() && !q.posted_numbers[index].ticked)
    u_.posted_numbers->set_checked(index, true);
  // Only a ticked number is opened. The tick set above therefore goes unblocked, so that the
  // checkChanged handler writes it into the state first.
  if (!open_posted_document(documents)) return;
  redraw_();
  // Filled after the redraw, and only on success: a failed opening leaves these four boxes as they
  // were.
  u_.credit->setText(q.posted_payment.credit);
  u_.card->setText(q.posted_payment.card);
  u_.points->setText(q.posted_payment.points);
  u_.gift->setText(q.posted_payment.gift);
}

}  // namespace documents
