// Random ways of a day's sales documents through their numbers and deposits: new
// documents numbered typed or automatically, orders executed, renumbered at the
// detail entry, at 修改 or by a save the partner choice or the discount makes, their
// deposit changed, deleted, posted (the number retyped at 结账 too), the cashier's
// handover and the documents cleanup in between. Checked against a model after
// every step: a number belongs to one document for good, a deposit follows its
// order, and the statement and the books hold what each document received.

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "../properties/property_run.h"
#include "document_test_support.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/retained_documents.h"
#include "documents/editor/workflow.h"
#include "documents/posting/checkout.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting/statement_records.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "posting_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using platform::db::Table;

// The values index the step name arrays and the reached_ and refused_ counters, and the generator
// casts 0 to 7 into them, so a new or moved step must be changed in all of these places.
enum class NumberStep { kNew, kExecute, kRenumber, kDeposit, kDelete, kPost, kHandover, kCleanup };
enum class NumberRenumberWay { kDetailEntry, kModify, kImplicitSave };

struct NumberOp {
  NumberStep step = NumberStep::kNew;
  // Taken modulo the number of retained documents, so a draw from 0 to 7 picks an existing one
  // whenever there is one. For kNew it sets the quantity instead.
  int pick = 0;               // which document of the model
  bool order = true;          // kNew: a customer order, else wholesale
  std::optional<int> serial;  // typed number (8810 + serial), none: automatic or kept
  int deposit = 0;            // yuan
  NumberRenumberWay way = NumberRenumberWay::kDetailEntry;
};

std::ostream& operator<<(std::ostream& os, const NumberOp& op) {
  // In the order of NumberStep, whose value is the index.
  static const char* steps[] = {"new",    "execute", "renumber", "deposit",
                                "delete", "post",    "handover", "cleanup"};
  os << steps[static_cast<int>(op.step)] << " pick=" << op.pick << " order=" << op.order
     << " serial=" << (op.serial ? std::to_string(*op.serial) : "-") << " deposit=" << op.deposit
     << " way=" << static_cast<int>(op.way);
  return os;
}

}  // namespace

namespace rc {
template <>
struct Arbitrary<NumberOp> {
  // Draws plain integers and maps them to an op. The step weights add up to 17, so a renumbering
  // comes about 4 times in 17 and a delete, handover or cleanup once each. Pairs in
  // weightedElement are weight first, then value.
  static Gen<NumberOp> arbitrary() {
    return gen::map(gen::tuple(gen::weightedElement<int>(
                                   {{3, 0}, {3, 1}, {4, 2}, {2, 3}, {1, 4}, {2, 5}, {1, 6}, {1, 7}}),
                               gen::inRange(0, 8), gen::weightedElement<bool>({{3, true}, {1, false}}),
                               gen::weightedElement<int>({{1, -1}, {3, 0}, {3, 1}, {2, 2}, {2, 3}}),
                               gen::weightedElement<int>({{1, 0}, {2, 30}, {2, 50}}), gen::inRange(0, 3)),
                    [](const std::tuple<int, int, bool, int, int, int>& t) {
                      NumberOp op;
                      op.step = static_cast<NumberStep>(std::get<0>(t));
                      op.pick = std::get<1>(t);
                      op.order = std::get<2>(t);
                      // The drawn -1 stands for no typed number and leaves serial empty. The other
                      // draws give only 0 to 3, so typed numbers collide often, which is what the
                      // property needs.
                      if (std::get<3>(t) >= 0) op.serial = std::get<3>(t);
                      op.deposit = std::get<4>(t);
                      op.way = static_cast<NumberRenumberWay>(std::get<5>(t));
                      return op;
                    });
  }
};
}  // namespace rc

namespace {

// What the model knows of one document.
struct NumberedDoc {
  // kCleaned: posted, then cleaned away; its statement and vouchers stay.
  enum Status { kRetained, kPosted, kDeleted, kCleaned } status = kRetained;
  QString number;
  bool order = true;
  bool executed = false;
  // Stays true after the order is deleted, and even after its deposit went back to 0, because
  // held() keeps such a number taken.
  bool entry = false;  // the statement holds (or held) an entry under its number
  int deposit = 0;     // the deposit of its record
  // Differs from deposit until the order is executed: an order saved with a deposit of 50 has
  // deposit 50 and booked 0, and its execution brings booked to 50.
  int booked = 0;      // what the statement carries as received on it
  int amount = 0;
};

class NumberDepositProperty : public documents_test::DocumentDataTest {
 protected:
  QString password() const { return documents::documents.table_password; }

  // gtest sets the fixture up once for the whole property, while each generated case needs empty
  // tables, so the fixture is torn down and set up again here.
  void fresh_shop() {
    TearDown();
    SetUp();
    open(core::DocumentFamily::kSales);
    DocumentsState& s = documents::documents;
    RC_ASSERT(
        documents_test::make_plain_goods_table(path("spk\\spkc.edb"), password(), {{u("A001"), 1000}}, 40));
    // The handover opens the statement without asking whether its file exists, so the table is
    // made before the first step.
    RC_ASSERT(
        platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), password()));
    s.auto_numbering = false;
  }

  // Cuts the statement's table name off the end of its path and puts the archive's name there,
  // which keeps both in one directory. The path must end in kSalesStatementTable.
  QString archive_path() const {
    const QString& st = documents::documents.statement_table_path;
    return st.left(st.size() - kSalesStatementTable.size()) + kHandoverArchiveTable;
  }

  // A new document of the day, as the window leaves it when the type is chosen.
  void start(bool order) {
    DocumentsState& s = documents::documents;
    s.form.header[0][5] = u("2026-03-10");
    // The form holds a position in the family's list of types, not the type itself, so type 3
    // (customer order) or 2 (wholesale) is looked up there before the type is applied.
    set_year_table_paths(s);
    s.form.type_position = family_types(s).indexOf(order ? 3 : 2);
    apply_document_type(s);
    s.form.header[1][1] = u("王丽华");
    // A deadline far ahead keeps an order in term, so the in-term list that the modify steps read
    // can show it.
    s.form.header[1][5] = u("2099-12-31");
    s.form.header[2][1] = u("主仓库");
    s.warehouse_code = u("401");
    s.form.bottom[1][5] = u("管理员");
  }

  // The retained document opened as from the history list.
  void open_document(const QString& number) {
    DocumentsState& s = documents::documents;
    s.queries.retained_numbers = {number};
    s.queries.retained_current = 0;
    Notices notices;
    RC_ASSERT(open_history_document(s, &notices));
    RC_ASSERT(s.form.editing_number == number);
  }

  // Gives the digits as a user types them, 8810 to 8813. The number stored comes from
  // prefixed_document_number, so compare with that and not with this.
  static QString typed(int serial) { return QString::number(8810 + serial); }

  // Whether something of `number` stays in the tables the model knows of.
  static bool held(const std::vector<NumberedDoc>& docs, const QString& number,
                   const NumberedDoc* except = nullptr) {
    // A deleted document frees its number only if the statement never had an entry under it. An
    // order executed with a deposit of 30 and then deleted still holds its number; one deleted
    // before execution does not. A caller passes the document itself as `except` to ask about the
    // others alone.
    for (const NumberedDoc& d : docs) {
      if (&d == except || d.number != number) continue;
      if (d.status != NumberedDoc::kDeleted || d.entry) return true;
    }
    return false;
  }

  // Adds up the statement and the handover archive, because a handover moves the rows from one to
  // the other and the total must not change by it. The archive has no file before the first
  // handover and is then passed over.
  double statement_cash(const QString& number) {
    double sum = 0;
    for (const QString& path : {documents::documents.statement_table_path, archive_path()}) {
      if (!platform::db::table_file_exists(path)) continue;
      Table t(path, password());
      sum += t.sum(u("现收金额"), platform::db::eq(u("单据编号"), number));
    }
    return sum;
  }
  // Counts only the debit side of the cash account, on voucher rows whose source is this number.
  double voucher_cash(const QString& number) {
    Table t(documents::documents.voucher_table_path, password());
    double sum = 0;
    for (t.first(); !t.eof(); t.next())
      if (t.text(u("来源单号")) == number && t.text(u("总账科目")) == u("现金"))
        sum += t.number(u("借方金额"));
    return sum;
  }
  QStringList retained_numbers() {
    QStringList numbers;
    Table t(documents::documents.retained_table_path, password());
    for (t.first(); !t.eof(); t.next()) numbers << t.text(u("单据号"));
    return numbers;
  }
  QStringList posted_numbers() {
    QStringList numbers;
    const QString& path = documents::documents.header_table_path;
    // Before the first posting there may be no header table, which means no posted numbers.
    if (!platform::db::table_file_exists(path)) return numbers;
    Table t(path, password());
    for (t.first(); !t.eof(); t.next()) numbers << t.text(u("单据号"));
    return numbers;
  }

  void check(const std::vector<NumberedDoc>& docs) {
    QStringList retained = retained_numbers();
    QStringList expected;
    QStringList alive;
    for (const NumberedDoc& d : docs) {
      if (d.status == NumberedDoc::kRetained) expected << d.number;
      if (d.status != NumberedDoc::kDeleted) alive << d.number;
    }
    // Both lists are sorted because renumbering and deleting can leave the table's row order
    // different from the model's.
    retained.sort();
    expected.sort();
    RC_ASSERT(retained == expected);
    // One number, one document: no two documents alive or posted share one.
    RC_ASSERT(alive.removeDuplicates() == 0);
    const QStringList posted = posted_numbers();
    for (const QString& number : posted) RC_ASSERT(!retained.contains(number));
    for (const NumberedDoc& d : docs) {
      // A deleted document whose number another one now holds is skipped. If an order is deleted
      // unexecuted and its number goes to a sale posted for 200, the statement rightly shows 200
      // there, not the 0 this entry would ask for.
      if (d.status == NumberedDoc::kDeleted && held(docs, d.number, &d)) continue;
      const bool posted_once = d.status == NumberedDoc::kPosted || d.status == NumberedDoc::kCleaned;
      // Everything is settled in cash, so a posted document shows its full amount. With quantity 2
      // and a deposit of 50 the statement holds 50 after execution and 200 after posting, the
      // deposit being part of the 200. A deleted order must come to 0.
      const double want = posted_once ? d.amount : d.status == NumberedDoc::kRetained ? d.booked : 0;
      const double got = statement_cash(d.number);
      // Half a cent, so sums of doubles compare equal to the cent.
      if (std::abs(got - want) > 0.005) {
        std::ostringstream out;
        out << "statement of " << d.number.toStdString() << ": " << got << ", expected " << want;
        RC_FAIL(out.str());
      }
      if (posted_once) RC_ASSERT(std::abs(voucher_cash(d.number) - d.amount) < 0.005);
    }
  }

  // How often each step reached the routine it tries, and how often that refused.
  int reached_[8] = {};
  // Never reset by fresh_shop(), so both arrays add up over all cases. A step that returns early
  // for want of a fitting document is not counted.
  int refused_[8] = {};
  void count(NumberStep step, bool ok) {
    ++reached_[static_cast<int>(step)];
    if (!ok) ++refused_[static_cast<int>(step)];
  }

  // Applies one op to the program and to the model alike. Where the program may refuse, the model
  // says beforehand whether it must, and the two answers are compared.
  void run(NumberOp op, std::vector<NumberedDoc>& docs) {
    DocumentsState& s = documents::documents;
    RC_LOG() << op << "\n";
    std::vector<NumberedDoc*> retained;
    for (NumberedDoc& d : docs)
      if (d.status == NumberedDoc::kRetained) retained.push_back(&d);
    // The pointers lead into docs and are no longer valid once it grows. Only kNew appends, and it
    // returns right after without using doc.
    NumberedDoc* doc = retained.empty() ? nullptr : retained[op.pick % retained.size()];
    switch (op.step) {
      case NumberStep::kNew: {
        start(op.order);
        if (op.order) s.form.deposit_box = QString::number(op.deposit);
        s.form.header[0][3] = op.serial ? typed(*op.serial) : QString();
        const QString wanted = op.serial ? prefixed_document_number(s, typed(*op.serial)) : QString();
        // Together with the assertions below, this must succeed exactly when the number is not
        // held. Without a typed number it may not fail at all.
        const bool allocated = allocate_document_number(s);
        count(op.step, allocated);
        if (!allocated) {
          // Refused only for a number something holds.
          RC_ASSERT(op.serial.has_value());
          RC_ASSERT(held(docs, wanted));
          return;
        }
        const QString number = s.form.editing_number;
        RC_LOG() << "  numbered " << number.toStdString() << "\n";
        RC_ASSERT(!held(docs, number));
        if (op.serial) RC_ASSERT(number == wanted);
        // The detail entry's lines saved with the document.
        const int quantity = 1 + op.pick % 3;
        // The quantity is 1 to 3 at a price of 100, so the smallest amount, 100, stays above the
        // largest deposit, 50.
        s.form.lines = {documents_test::plain_goods_line(u("A001"), quantity, 100, 40)};
        RC_ASSERT(save_retained_document(s).isEmpty());
        NumberedDoc d;
        d.number = number;
        d.order = op.order;
        d.deposit = op.order ? op.deposit : 0;
        d.amount = quantity * 100;
        docs.push_back(d);
        return;
      }
      case NumberStep::kExecute: {
        if (!doc || !doc->order) return;
        open_document(doc->number);
        s.form.toolbar[kWorkflowButton] = u("执行订货");
        process_workflow_action(s, [](const QString&, const QString&) { return std::optional<QString>(); },
                                {});
        count(op.step, s.step_ok);
        // The first execution must succeed and a second one must be refused, leaving the model as
        // it was.
        RC_ASSERT(s.step_ok == !doc->executed);
        if (!doc->executed) {
          doc->executed = true;
          doc->booked = doc->deposit;
          // An order executed without a deposit gets no entry, so its number is free again if it
          // is deleted.
          doc->entry = doc->entry || doc->deposit != 0;
        }
        return;
      }
      case NumberStep::kRenumber: {
        if (!doc || !op.serial) return;
        open_document(doc->number);
        s.form.header[0][3] = typed(*op.serial);
        const QString wanted = prefixed_document_number(s, typed(*op.serial));
        // Retyping its own number counts as free. The document is left out of held(), which would
        // otherwise find that very number. All three ways must agree with this one answer.
        const bool free = wanted == doc->number || !held(docs, wanted, doc);
        bool ok = false;
        switch (op.way) {
          case NumberRenumberWay::kDetailEntry:
            ok = allocate_document_number(s);
            break;
          case NumberRenumberWay::kModify: {
            // The lists are filled anew first, since the modification is given the numbers they
            // show and an earlier step may have changed them.
            fill_order_deadline_lists(s);
            QStringList listed;
            for (const QStringList& row : s.lists.in_term.rows) listed << row.value(1);
            ok = modify_retained_document(s, listed).isEmpty() && s.step_ok;
            break;
          }
          case NumberRenumberWay::kImplicitSave:
            ok = save_retained_document(s).isEmpty() && s.step_ok;
            break;
        }
        count(op.step, ok);
        RC_ASSERT(ok == free);
        if (ok) {
          RC_ASSERT(s.form.editing_number == wanted);
          // The entry and the booked amount stay with the document, so the next check expects the
          // deposit under the new number, and the old number becomes free.
          doc->number = wanted;
          RC_ASSERT(retained_review_state(s, wanted).value_or(-1) ==
                    (doc->executed ? kReviewExecuted : kReviewSaved));
        }
        return;
      }
      case NumberStep::kDeposit: {
        if (!doc || !doc->order) return;
        open_document(doc->number);
        s.form.deposit_box = QString::number(op.deposit);
        fill_order_deadline_lists(s);
        QStringList listed;
        for (const QStringList& row : s.lists.in_term.rows) listed << row.value(1);
        RC_ASSERT(modify_retained_document(s, listed).isEmpty() && s.step_ok);
        count(op.step, true);
        doc->deposit = op.deposit;
        // Before execution only the record changes. Afterwards the statement follows: from 0 to 30
        // makes an entry, and from 30 back to 0 leaves booked 0 with the entry still noted. From 0
        // to 0 makes none.
        if (doc->executed && (doc->entry || op.deposit != 0)) {
          doc->booked = op.deposit;
          doc->entry = true;
        }
        return;
      }
      case NumberStep::kDelete: {
        if (!doc) return;
        open_document(doc->number);
        RC_ASSERT(delete_retained_document(s, doc->number));
        count(op.step, true);
        doc->status = NumberedDoc::kDeleted;
        // Only the amount is cleared. The entry flag is left, as it decides whether the number may
        // be given again.
        doc->booked = 0;
        return;
      }
      case NumberStep::kPost: {
        if (!doc) return;
        open_document(doc->number);
        // An order settles once executed (its row of the order list gives 结账).
        if (doc->order && !doc->executed) return;
        s.form.toolbar[kCheckoutButton] = u("结账");
        std::optional<QString> retyped;
        if (op.serial) {
          s.form.header[0][3] = typed(*op.serial);
          retyped = prefixed_document_number(s, typed(*op.serial));
        }
        // An executed order may be settled only under the number it has, so a different number can
        // pass only for a wholesale document, and only if nothing else holds it.
        const bool number_ok =
            !retyped || *retyped == doc->number || (!doc->executed && !held(docs, *retyped, doc));
        const CheckoutEntry entry = check_and_open_checkout(s);
        count(op.step, entry.route == CheckoutRoute::kCheckout);
        RC_ASSERT((entry.route == CheckoutRoute::kCheckout) == number_ok);
        // After a refusal the document stays retained under its old number in the model.
        if (entry.route != CheckoutRoute::kCheckout) {
          undo_checkout_type_mapping(s);
          return;
        }
        Checkout c = open_checkout(s);
        // All in cash.
        for (CheckoutBox box : {kPointsBox, kCardBox, kCreditBox}) {
          // With the open boxes for points, card and credit at 0 the whole amount falls to cash,
          // which lets check() compare both statement and vouchers with d.amount.
          if (c.open[box]) edit_checkout_amount(c, box, u("0"));
        }
        RC_ASSERT(settle_refusal(c).isEmpty());
        s.payment = checkout_split(c);
        // Read before posting, so the model gets the number that was settled, retyped or not,
        // whatever posting does to the form.
        const QString number = s.form.header[0][3];
        const PostingOutcome out = post_goods_document(s);
        RC_ASSERT(out.ok);
        doc->status = NumberedDoc::kPosted;
        doc->number = number;
        return;
      }
      case NumberStep::kHandover: {
        // The cashier's records go into the archive beside the statement.
        RC_ASSERT(platform::db::make_table_if_missing(archive_path(), statement_record_fields(), password()));
        Table statement(s.statement_table_path, password());
        Table archive(archive_path(), password());
        for (statement.first(); !statement.eof(); statement.next()) {
          QVariantList values;
          // Fields are counted from 1. Both tables are made from statement_record_fields(), so the
          // values fit column by column.
          for (int i = 1; i <= statement.field_count(); ++i) values << statement.value(i);
          RC_ASSERT(archive.append(values));
        }
        // The archive is committed before the statement is emptied; the other way round, a failure
        // between the two would lose the records.
        RC_ASSERT(archive.commit());
        RC_ASSERT(statement.zap() && statement.commit());
        count(op.step, true);
        return;
      }
      case NumberStep::kCleanup: {
        // The day's posted documents cleaned away; statement and vouchers stay.
        for (const QString& path : {s.header_table_path, s.lines_table_path}) {
          if (!platform::db::table_file_exists(path)) continue;
          Table t(path, password());
          RC_ASSERT(t.zap() && t.commit());
        }
        // Cleaned documents still count as alive, so their numbers remain taken although the
        // header table no longer lists them.
        for (NumberedDoc& d : docs)
          if (d.status == NumberedDoc::kPosted) d.status = NumberedDoc::kCleaned;
        count(op.step, true);
        return;
      }
    }
  }
};

// Two whole rounds of the 61 sizes: a deleted order's number given again once its
// deposit went into the handover archive took up to 109 cases to show, six seeds
// (docs/architecture.md "Tests").
TEST_F(NumberDepositProperty, ANumberIsOneDocumentsAndADepositFollowsItsOrder) {
  property_run::check("number and deposit", 122, 60, [this](const std::vector<NumberOp>& ops) {
    fresh_shop();
    std::vector<NumberedDoc> docs;
    for (const NumberOp& op : ops) {
      run(op, docs);
      // Checked after steps that did nothing too, so a failure points at the last op logged.
      check(docs);
    }
  });
  static const char* names[] = {"new",    "execute", "renumber", "deposit",
                                "delete", "post",    "handover", "cleanup"};
  // Shows whether the random steps really reached their routines: a step with 0 runs was never
  // tested, even if the property passed.
  for (int i = 0; i < 8; ++i)
    std::cout << "  " << names[i] << ": " << reached_[i] << " run, " << refused_[i] << " refused\n";
}

}  // namespace
