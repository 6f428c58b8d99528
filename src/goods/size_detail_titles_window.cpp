#include "goods/size_detail_titles_window.h"

#include <QVBoxLayout>

#include "goods/goods_classes.h"
#include "goods/size_classes.h"
#include "goods/size_details.h"
#include "platform/ui/dialogs.h"

namespace goods {

SizeDetailTitlesWindow::SizeDetailTitlesWindow(const QString& class_name, QWidget* parent)
    : FormWindow(QStringLiteral("标题更改"), QSize(411, 135), parent), class_name_(class_name) {
  标题表 = new platform::ui::Grid(this);
  标题表->setObjectName("标题表");
  保存按钮 = new QPushButton(QStringLiteral("保存"), this);
  保存按钮->setObjectName("保存按钮");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标题表, 1);
  layout->addWidget(保存按钮, 0, Qt::AlignRight);
  resize(design_size());
  connect(保存按钮, &QPushButton::clicked, this, [this] { save_detail_titles(); });
}

void SizeDetailTitlesWindow::on_created() {
  标题表->set_column_count(kDetailCount);
  标题表->set_row_count(1);
  const QStringList titles = read_detail_titles(class_name_, class_tables().industry);
  loaded_titles_ = titles;
  for (int column = 0; column < kDetailCount; ++column) 标题表->set_text(0, column, titles[column]);
}

// All five titles stay in view: no title hides behind a scroll bar.
void SizeDetailTitlesWindow::on_size_changed() {
  const int width = 标题表->viewport()->width();
  for (int column = 0; column < 标题表->column_count(); ++column) {
    标题表->set_column_width(column, width / kDetailCount);
  }
}

QStringList SizeDetailTitlesWindow::typed_titles() const {
  标题表->finish_edit(true);
  // A title shown as it was stored passes as stored, blanks and all; only typing
  // is trimmed.
  QStringList typed;
  for (int column = 0; column < kDetailCount; ++column) {
    const QString shown = 标题表->text(0, column);
    typed << (shown == loaded_titles_.value(column) ? shown : shown.trimmed());
  }
  return typed;
}

bool SizeDetailTitlesWindow::may_close() {
  if (typed_titles() == loaded_titles_) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                             [this] { return store_detail_titles(); });
}

bool SizeDetailTitlesWindow::save_detail_titles() {
  if (!store_detail_titles()) return false;
  close();
  return true;
}

bool SizeDetailTitlesWindow::store_detail_titles() {
  const QStringList typed = typed_titles();
  // Titles only another window changed since this one opened stay as stored.
  const std::optional<QStringList> merged =
      merge_typed_values(read_detail_titles(class_name_, class_tables().industry), loaded_titles_, typed);
  if (!merged) {
    platform::ui::message_box(kDetailTitlesChangedMessage, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  const QStringList& titles = *merged;
  if (is_reserved_title_key(class_name_)) {
    platform::ui::message_box(kReservedTitleKeyMessage, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  // A class title the settings file cannot take as a key ("S=M") is not stored:
  // the window says so and stays open.
  if (const QString refusal = detail_titles_refusal(class_name_, titles); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  if (!goods::save_detail_titles(class_name_, titles)) {
    platform::ui::message_box(QStringLiteral("保存失败"), QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  // What the grid shows is stored: closing asks nothing more.
  loaded_titles_ = typed;
  return true;
}

}  // namespace goods
