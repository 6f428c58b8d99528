#pragma once

#include <QCheckBox>
#include <QHash>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_print_settings.h"
#include "platform/ui/form_window.h"
#include "platform/ui/units.h"

namespace accounting {

// "财务单据": one finance document at a time. The boxes show the draft; 开单 works
// on it (finance_documents.h), 保存 posts it (finance_posting.h), 打印 previews it.
// The window owns its counterpart lists and its work table (removed when it
// closes); 开单 reads the counterpart's account anew, so a save of another window
// in between is not booked over.
class FinanceDocumentWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit FinanceDocumentWindow(const FinanceBook& book, QWidget* parent = nullptr);

  QLabel* 标签40;
  QLineEdit* 年编辑框;
  QLineEdit* 月编辑框;
  QLineEdit* 日编辑框;
  QDateEdit* 日期框;
  QCheckBox* 编号方式选择框;
  QLineEdit* 单据编号框;
  platform::ui::ComboBox* 单据类型选择框;
  QWidget* 图片框4;
  QLabel* 标签10;
  QLineEdit* 实际发生金额;
  QLabel* 标签14;
  QLabel* 标签2;
  platform::ui::ComboBox* 单位名称框;
  QLineEdit* 编辑框1;
  QListWidget* 列表框1;
  QWidget* 图片框2;
  platform::ui::ComboBox* 组合框6;
  QLineEdit* 资金科目框;
  QWidget* 图片框1;
  platform::ui::ComboBox* 资金平衡框;
  QWidget* 图片框3;
  platform::ui::ComboBox* 银行账号框;
  QWidget* 图片框5;
  QLabel* 标签5;
  QLineEdit* 费用金额框;
  QLabel* 标签3;
  platform::ui::ComboBox* 费用明细科目框;
  QPlainTextEdit* 对账信息框;
  platform::ui::ComboBox* 经手框;
  QLineEdit* 制单人框;
  QLineEdit* 备注框;
  QPushButton* 按钮2;
  QPushButton* 按钮5;
  QPushButton* 按钮1;
  QPushButton* 按钮4;
  QToolButton* 图片框6;
  QLineEdit* 单位编号框;
  QLineEdit* 上次单据框;
  QLineEdit* 上次金额框;
  QLineEdit* 累计对账框;

  // The document as the boxes hold it.
  FinanceDraft draft() const;
  // draft(), with a counterpart renamed elsewhere since he was chosen taken under
  // his name of now (take_counterpart_of_now), which the boxes then show.
  FinanceDraft draft_of_now();
  const CounterpartLists& lists() const { return lists_; }
  // The work table the lists are read through, this window's own.
  QString work_table() const { return book_.scratch_table(); }
  bool automatic_numbering() const { return automatic_numbering_; }

  void select_finance_document_type(int index);
  void show_counterpart(int row);
  void search_counterparts(const QString& typed);
  void choose_search_result();
  void choose_funds_account(int index);
  void choose_funds_balance(int index);
  void date_changed(const QDate& date);
  void make_out();
  void print_preview();
  void open_print_setup();
  void save();

 protected:
  void on_created() override;
  // Closing with a document typed and not saved asks: save it, drop it, or stay.
  bool may_close() override;
  void on_about_to_destroy() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A type chosen (a click, or a key on the type box): the document in progress is
  // emptied, so typing not saved is settled first; staying keeps the type shown.
  void type_chosen(int index);
  // The amount, counterpart, note or receipts hold what the user entered, or a
  // closed list (handler, funds, balance, bank, expense subject) holds another
  // choice than it was shown with.
  bool document_typed() const;
  // The closed lists' choices as they stand; lists_shown_ is them as the window
  // last showed a document (opened, a type chosen, a save).
  struct ListChoices {
    QString handler;
    int funds = -1;
    int balance = -1;
    QString bank;
    QString expense;
    bool operator==(const ListChoices&) const = default;
  };
  ListChoices list_choices() const;
  void mark_lists_shown() { lists_shown_ = list_choices(); }
  // Asks save, drop or stay; false to stay.
  bool settle_document();
  // The save; true when the document was booked.
  bool store_document();
  // After a refusal the lists offer what the tables hold now: a counterpart, bank
  // account or expense subject renamed or deleted elsewhere since they were read
  // is chosen again from the names of now; a choice still held stays chosen.
  void offer_lists_of_now();
  void show_draft(const FinanceDraft& draft);
  // 经手框 offers `names`, each kept with his roster record (handler_records_).
  void offer_handlers(const QStringList& names);
  // 单位名称框 offers the type's counterparts: a bank account or an expense subject
  // with its detail record (counterpart_details_).
  void offer_counterparts(int type_index);
  void show_messages(const FinanceMessages& messages);
  void apply_type(int index);
  void start_search();
  void cancel_search();
  void ensure_year_table(bool warn);

  FinanceBook book_;
  CounterpartLists lists_;
  int type_shown_ = -1;
  ListChoices lists_shown_;
  QList<int> search_rows_;
  bool automatic_numbering_ = true;
  std::optional<MadeOutKey> made_out_;
  // The counterpart shown as chosen from his list (FinanceDraft::counterpart_record).
  qint64 counterpart_record_ = 0;
  QString counterpart_record_number_;
  // The roster records of the handlers 经手框 offers, by name.
  QHash<QString, RosterRecord> handler_records_;
  // The detail records of the names 单位名称框 (bank accounts or expense subjects),
  // 银行账号框 and 费用明细科目框 offer (OfferedDetails).
  QHash<QString, qint64> counterpart_details_, bank_records_, expense_records_;
  // The data set (partners::partner_data_sets_placed) the records above were read
  // in: after another is put in place, the draft goes by names alone until every
  // list is read again (offer_lists_of_now).
  quint64 records_data_set_ = 0;
  QString statement_;  // as composed: the box shows it, line ends and all
  FinancePrintTitles titles_;
};

// Opens the window non-modally over the host; it keeps its own copy of the session.
FinanceDocumentWindow* open_finance_document_window(const core::Session& session, QWidget* host);

}  // namespace accounting
