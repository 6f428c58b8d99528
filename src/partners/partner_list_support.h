#pragma once

// What the supplier hub and the other receivables window do alike with their
// grids: the quick search's query grid, and printing and setting up the print of
// the partner list. Both lists print from the supplier folder's dycc.ini.

#include <QString>
#include <functional>

#include "partners/customer_queries.h"
#include "partners/partner_records.h"

class QLineEdit;
class QWidget;

namespace platform::ui {
class Grid;
}

namespace partners {

// The matches of a quick search into the query grid below its caption row; the
// columns take 20 and 76 per cent of the grid's width (an empty query leaves them).
void fill_query_grid(platform::ui::Grid* grid, const QString& query, const QList<PartnerMatch>& matches);

// The quick search of a partner window over `partner_table`: typing in `box` lists
// the partners whose shortcut begins with the text in `query_grid`; Enter there
// moves to the first match; choosing a match (selection, or Enter in the grid)
// hands its partner to `list` and, when `main_grid` then holds that one partner,
// makes it current and calls `show_row`.
void connect_quick_search(QWidget* owner, QLineEdit* box, platform::ui::Grid* query_grid,
                          platform::ui::Grid* main_grid, const QString& partner_table,
                          const std::function<void(const platform::db::Condition&)>& list,
                          const std::function<void()>& show_row);

// The outcome's messages, in order; `plain` shows every one without an icon.
void say_partner_outcome(const PartnerOutcome& outcome, bool plain = false);

// A partner list's print: paper 2, landscape, 字体 "黑体,14", 字体大小 "宋体,11".
struct PartnerListPrint {
  QString section;      // dycc.ini section of the supplier folder
  QString title;        // default title
  QString row_height;   // default 行高
  QString setup_caption;  // caption of the print settings window
};

// Prints the grid (nothing after "当前没有可打印的内容。"), then previews or prints
// it by 预览 of the section.
void print_partner_list(platform::ui::Grid* grid, const PartnerListPrint& print, QWidget* parent);
// Opens the print settings window for the list over `opener`.
void open_partner_print_setup(platform::ui::Grid* grid, const PartnerListPrint& print, QWidget* opener);

}  // namespace partners
