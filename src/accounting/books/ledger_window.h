#pragma once

// What the first-level and the detail ledger windows share: the banner with the
// page title, the panel "上月参考", the seven-column grid of a page, the period
// boxes with the year they switch, and the right-hand panel. Each window
// adds its subject choosers; the pages come from ledger_pages.h.

#include <QString>
#include <functional>
#include <optional>

#include "accounting/books/ledger_pages.h"
#include "core/shared/grid_report.h"
#include "platform/ui/form_window.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace platform::ui {
class Grid;
class List;
}

namespace accounting {

// The print settings section both ledgers print through.
inline const QString kLedgerPrintSection = QStringLiteral("一级科目账");
inline const QString kLedgerYearQuestion = QStringLiteral("是否改变当前会计年度为");
inline constexpr int kLedgerHelpTopic = 73;

class LedgerWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  QLabel* 欢迎图片框;
  QFrame* 上月框;
  QLabel* 上月标签;
  QFrame* 上月图片框;
  QLineEdit* 编辑框2;
  QLineEdit* 编辑框3;
  QLineEdit* 编辑框7;
  QFrame* 外形框1;
  QLabel* 透明标签3;
  QLineEdit* 编辑框5;
  QLabel* 透明标签4;
  QLineEdit* 编辑框6;
  platform::ui::List* 名称列表;
  QComboBox* 组合框1;
  QPushButton* 三栏打印按钮;
  QTimer* 时钟1;

  const LedgerFiles& files() const { return files_; }
  // The year the window took (the year box as it was when it was confirmed).
  const QString& ledger_year() const { return ledger_year_; }

 protected:
  // `files` name the window's own work folder (ledger_files()).
  LedgerWindow(const QString& caption, const LedgerFiles& files, const QString& company, const char* grid_name,
               const char* title_name, QWidget* parent);

  // The sources the pages read (hold_ledger_sources), held while the window lives.
  platform::db::HeldTables* held_sources() { return &held_sources_; }

  // The banner's title and the page grid, under the names each window gives them.
  QLabel* title_label() const { return title_label_; }
  platform::ui::Grid* grid() const { return grid_; }

  // Today's year and month in the period boxes, taken as the window's year
  // (prepare_ledger).
  void start_period();
  // The year box differs from the window's year: the question, and on Yes the
  // new year with an empty page; on No the box shows the window's year again.
  // True when it was asked (the caller builds nothing then).
  bool year_switch_asked();
  // The period of the boxes, or the message `refusal` and nullopt.
  std::optional<LedgerPeriod> period_or_refusal(const QString& refusal);

  // The grid back to its caption row; the panel emptied; no page shown.
  void clear_page();
  // The year of the page the grid shows, as a build took it (empty when none): the
  // printed heading names it, whatever the year box holds since.
  void set_page_year(int year) { page_year_ = QString::number(year); }
  const QString& page_year() const { return page_year_; }
  // Draws a page. The first-level page centres its total rows' first four cells.
  void show_page(const LedgerPage& page, bool centre_total_rows);
  // Columns by percentages of the grid's width.
  void set_column_widths(const int (&percents)[kLedgerColumns]);
  // Lays out the banner, the panel strip, the grid and the right-hand panel;
  // returns the grid's width.
  int lay_out_frame();

  // After a year switch the user chooses again.
  virtual void year_switched() {}
  // A subject the window listed is no longer in the chart (renamed or deleted by
  // another window since): said (gone_ledger_subject_message), then the lists read
  // again through reread_subjects, after the event that asked for the page.
  void subject_gone(const QString& name);
  virtual void reread_subjects() {}

  // The busy window over a step of the window's own; false when one runs already.
  bool run_busy(const std::function<void()>& work);
  bool busy() const;

  // The page printed through the grid report printer with the section's
  // settings, under a sub-heading of `left_text` (over the grid columns up to
  // `left_end`) and the accounting unit (up to `right_end`); `rewrite` may change
  // the report before it is shown or printed.
  struct PagePrint {
    QString title;
    QString left_text;
    QString section;
    QString paper;
    int left_end = 4;
    int middle_end = 4;
    int right_end = 7;
  };
  void print_report(const PagePrint& print, const std::function<void(platform::print::Report&)>& rewrite = {});
  // The same in section "一级科目账" on paper 7.
  void print_page(const QString& title, const QString& left_text,
                  const std::function<void(platform::print::Report&)>& rewrite = {});
  QString unit_text() const { return QStringLiteral("核算单位：") + company_; }

  // Hides the grid columns whose flag in 打印字段 of `section` is "0".
  void hide_unprinted_columns(const QString& section, const QString& default_flags);
  // The shared print settings window for the grid and `section`; when it closes
  // it hides the unprinted columns again.
  void open_print_setup(const QString& caption, const QString& section, const QString& default_flags,
                        const QString& row_height = QString());

  void show_error(const QString& text);

  static constexpr int kRightPanelWidth = 190;

 private:
  void colour_by_sign(QLineEdit* box);

  LedgerFiles files_;
  platform::db::HeldTables held_sources_;
  QString company_;
  QString ledger_year_;
  QString page_year_;
  QLabel* title_label_;
  platform::ui::Grid* grid_;
};

}  // namespace accounting
