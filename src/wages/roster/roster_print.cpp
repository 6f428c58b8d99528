/*
 * Builds two printed forms on one grid of 44 rows by 7 columns, a staff card filled from a roster
 * record and a blank job application, and supplies their page setup and the list print's defaults
 * and column flags. Each form starts in empty_form, which sets sizes, title and borders; its table
 * of FormCell entries then goes through place, which turns positions counted from 0 into the
 * Report's, counted from 1. What departs from that pattern, such as the merged block in the last
 * column, is set on the report directly in 1-based numbers.
 */
#include "wages/roster/roster_print.h"

#include "platform/settings/ini_file.h"

namespace wages {

using platform::print::PageSetup;
using platform::print::Report;

namespace {

// The height runs of each form add up to this number, and the lowest cells end at row 43 counted
// from 0.
inline constexpr int kFormRows = 44;
inline constexpr int kFormColumns = 7;
inline constexpr double kBodyPoints = 10.5;
inline constexpr double kTitlePoints = 22;

// One cell of a form, rows and columns from 0 as the forms are drawn: a label, or
// the value of a roster field, spanning to (last_row, last_col).
struct FormCell {
  int row;
  int col;
  const char* text;
  // Null for labels and for boxes printed empty; place also tells a long value from its label by
  // it.
  const char* field = nullptr;
  // Both ends are inclusive; below 0 the cell ends in its own column or row.
  int last_col = -1;
  int last_row = -1;
};

Report empty_form(const QString& title, const QList<std::pair<int, int>>& heights) {
  Report report(kFormRows, kFormColumns);
  report.set_default_font(QStringLiteral("宋体"), kBodyPoints);
  const int widths[kFormColumns] = {263, 257, 254, 311, 257, 245, 303};
  for (int c = 0; c < kFormColumns; ++c) report.set_column_width(c + 1, 1, widths[c]);
  int row = 0;
  for (const auto& [count, height] : heights) {
    // Each run starts where the last one ended: {1, 141}, {9, 60} gives row 1 a height of 141 and
    // rows 2 to 10 a height of 60.
    report.set_row_height(row + 1, count, height);
    row += count;
  }
  report.merge(1, 1, 1, kFormColumns);
  report.set_text(1, 1, title);
  report.set_font_size(1, 1, 1, 1, kTitlePoints);
  report.set_bold(1, 1, 1, 1, true);
  report.set_alignment(1, 1, 1, 1, 2);
  // Starting at row 2 leaves the title without borders; 43 rows from there reach row 44.
  report.set_borders(2, 1, kFormRows - 1, kFormColumns, platform::print::kBorderAll);
  return report;
}

void place(Report& report, const FormCell& cell, const QString& text) {
  const int last_col = cell.last_col < 0 ? cell.col : cell.last_col;
  const int last_row = cell.last_row < 0 ? cell.row : cell.last_row;
  if (last_col > cell.col || last_row > cell.row) {
    // The merge takes a start and a size: a cell at row 6, column 1 with last_col 2 becomes
    // merge(7, 2, 1, 2).
    report.merge(cell.row + 1, cell.col + 1, last_row - cell.row + 1, last_col - cell.col + 1);
  }
  report.set_text(cell.row + 1, cell.col + 1, text);
  // Only a roster value spanning several rows gets alignment 1; its label, though merged over the
  // same rows, has no field and gets 2.
  report.set_alignment(cell.row + 1, cell.col + 1, 1, 1, last_row > cell.row && cell.field ? 1 : 2);
}

// A long text beside its label: the label's column merged over the rows, the
// value over columns 1 to 6 of the same rows.
void long_block(QList<FormCell>& cells, int first, int last, const char* label, const char* field) {
  cells.append({first, 0, label, nullptr, 0, last});
  cells.append({first, 1, "", field, 6, last});
}

}  // namespace

core::PrintSettingsDefaults roster_print_defaults(const QString& title) {
  core::PrintSettingsDefaults d;
  d.title = title;
  d.paper = QStringLiteral("2");
  d.orientation = QStringLiteral("1");
  d.title_font = QStringLiteral("黑体,14");
  d.table_font = QStringLiteral("宋体,11");
  d.row_height = QStringLiteral("60");
  // There are 37 flags, as many as roster_field_names() has names; a field added there needs a
  // flag here.
  d.fields = QStringLiteral("1,1,0,0,0,0,0,0,1,1,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,1,0,0,0,0,0,0,0");
  return d;
}

QStringList roster_print_flags(const QString& settings_file) {
  // The split keeps empty parts and does not check the count, so a stored text can give more or
  // fewer flags than there are columns: check the length before indexing.
  return platform::settings::ini_read(settings_file, kRosterPrintSection, core::kPrintKeyFields,
                                      roster_print_defaults({}).fields)
      .split(u',');
}

Report staff_card_report(const RosterRow* staff) {
  Report report = empty_form(kStaffCardTitle, {{1, 141}, {9, 60}, {1, 61}, {24, 58}, {6, 59}, {3, 57}});
  // Label and field are given separately because they can differ: 工种 shows the field 岗位. Rows 1 to
  // 6 stop at column 5, leaving the last column to the photo.
  QList<FormCell> cells = {
      {1, 0, "档案编号"},   {1, 1, "", "档案编号"},   {1, 2, "姓名"},         {1, 3, "", "姓名"},
      {1, 4, "性别"},       {1, 5, "", "性别"},
      {2, 0, "民族"},       {2, 1, "", "民族"},       {2, 2, "出生年月"},     {2, 3, "", "出生年月"},
      {2, 4, "婚况"},       {2, 5, "", "婚况"},
      {3, 0, "政治面貌"},   {3, 1, "", "政治面貌"},   {3, 2, "入党团时间"},   {3, 3, "", "入党团时间"},
      {3, 4, "籍贯"},       {3, 5, "", "籍贯"},
      {4, 0, "在职职位"},   {4, 1, "", "在职职位"},   {4, 2, "入本单位时间"}, {4, 3, "", "入本单位时间"},
      {4, 4, "身高/体重"},  {4, 5, "", "身高体重"},
      {5, 0, "文化程度"},   {5, 1, "", "文化程度"},   {5, 2, "所学专业"},     {5, 3, "", "所学专业"},
      {5, 4, "职称"},       {5, 5, "", "职称"},
      {6, 0, "毕业学校"},   {6, 1, "", "毕业学校", 2}, {6, 3, "工种"},        {6, 4, "", "岗位", 5},
      {7, 0, "一级部门"},   {7, 1, "", "一级部门"},   {7, 2, "二级部门"},     {7, 3, "", "二级部门"},
      {7, 4, "三级部门"},   {7, 5, "", "三级部门", 6},
      {8, 0, "原工作单位"}, {8, 1, "", "原工作单位", 3}, {8, 4, "参加工作时间"}, {8, 5, "", "参加工作时间", 6},
      {9, 0, "银行帐号"},   {9, 1, "", "银行帐号", 2}, {9, 3, "养老保险帐号"}, {9, 4, "", "养老保险帐号", 6},
      {10, 0, "医疗保险帐号"}, {10, 1, "", "医疗保险帐号", 2}, {10, 3, "身份证号码"}, {10, 4, "", "身份证号码", 6},
      {11, 0, "手机号码"},  {11, 1, "", "手机号码"},  {11, 2, "电子邮箱"},    {11, 3, "", "电子邮件", 4},
      {11, 5, "宅电"},      {11, 6, "", "住宅电话"},
      {12, 0, "家庭住址"},  {12, 1, "", "家庭住址", 2}, {12, 3, "户口所在地"}, {12, 4, "", "户口所在地"},
      {12, 5, "存在状态"},  {12, 6, "", "存在状态"},
  };
  // The four blocks follow each other without gap or overlap down to the last row, 43; moving one
  // boundary means moving its neighbour's too.
  long_block(cells, 13, 22, "个人简历", "个人简历");
  long_block(cells, 23, 29, "家庭成员", "家庭成员");
  long_block(cells, 30, 36, "奖惩记录", "奖惩记录");
  long_block(cells, 37, 43, "培训记录", "培训记录");
  const QStringList& names = roster_field_names();
  for (const FormCell& cell : cells) {
    QString text = QString::fromUtf8(cell.text);
    // The value is found by position, so the record's texts must stand in the order of
    // roster_field_names(). A name missing there gives index -1 and so an empty text; without a
    // record the cell keeps its own empty text.
    if (cell.field && staff) text = staff->texts.value(names.indexOf(QString::fromUtf8(cell.field)));
    place(report, cell, text);
  }
  // Sheet rows 2 to 7 of column 7 are cell rows 1 to 6, the ones the table leaves free there.
  report.merge(2, 7, 6, 1);
  if (staff && !staff->photo.isEmpty()) report.set_picture(2, 7, staff->photo);
  return report;
}

Report application_form_report() {
  Report report = empty_form(kApplicationFormTitle,
                             {{1, 141}, {1, 57}, {8, 60}, {1, 61}, {2, 57}, {23, 58}, {5, 59}, {1, 57}, {1, 59}, {1, 57}});
  QList<FormCell> cells = {
      {2, 0, "姓名"},         {2, 1, ""},    {2, 2, "性别"},         {2, 3, ""},      {2, 4, "身高/体重"}, {2, 5, ""},
      {3, 0, "民族"},         {3, 1, ""},    {3, 2, "出生年月"},     {3, 3, ""},      {3, 4, "婚况"},      {3, 5, ""},
      {4, 0, "政治面貌"},     {4, 1, ""},    {4, 2, "入党团时间"},   {4, 3, ""},      {4, 4, "籍贯"},      {4, 5, ""},
      {5, 0, "文化程度"},     {5, 1, ""},    {5, 2, "所学专业"},     {5, 3, ""},      {5, 4, "职称"},      {5, 5, ""},
      {6, 0, "应聘岗位"},     {6, 1, ""},    {6, 2, "待遇要求"},     {6, 3, "", nullptr, 5},
      {7, 0, "毕业学校"},     {7, 1, "", nullptr, 2}, {7, 3, "兴趣爱好"}, {7, 4, "", nullptr, 5},
      {8, 0, "身份证号码"},   {8, 1, "", nullptr, 2}, {8, 3, "应聘目的"}, {8, 4, "", nullptr, 6},
      {9, 0, "有无医疗保险"}, {9, 1, "", nullptr, 2}, {9, 3, "有无养老保险"}, {9, 4, "", nullptr, 6},
      {10, 0, "原工作单位"},  {10, 1, "", nullptr, 3}, {10, 4, "参加工作时间"}, {10, 5, "", nullptr, 6},
      {11, 0, "家庭住址"},    {11, 1, "", nullptr, 3}, {11, 4, "户口所在地"},   {11, 5, "", nullptr, 6},
      {12, 0, "个人网站博客"}, {12, 1, "", nullptr, 3}, {12, 4, "电子邮箱"},    {12, 5, "", nullptr, 6},
      {13, 0, "手机号码"},    {13, 1, "", nullptr, 3}, {13, 4, "宅电"},        {13, 5, "", nullptr, 6},
      {14, 0, "个人简历", nullptr, 0, 22}, {14, 1, "", nullptr, 6, 22},
      {23, 0, "家庭成员", nullptr, 0, 28}, {23, 1, "", nullptr, 6, 28},
      {29, 0, "工作业绩", nullptr, 0, 37}, {29, 1, "", nullptr, 6, 37},
      {38, 0, "公司审核意见", nullptr, 0, 43}, {38, 1, "    以下内容由招聘单位填写。", nullptr, 6},
      {39, 1, "", nullptr, 6, 43},
  };
  for (const FormCell& cell : cells) place(report, cell, QString::fromUtf8(cell.text));
  // The note at cell row 38, column 1 has no field, so place gave it alignment 2; this has to come
  // after the loop to replace it.
  report.set_alignment(39, 2, 1, 1, 1);
  // The date line stands above the table, in the report's own font.
  report.merge(2, 1, 1, kFormColumns);
  report.set_text(2, 1, QStringLiteral("登记日期：    年  月  日"));
  // empty_form put borders on this row as well. They are cleared first, then the top line is set
  // on row 3, where this form's table begins.
  report.set_borders(2, 1, 1, kFormColumns, 0);
  report.set_borders(3, 1, 1, kFormColumns, platform::print::kBorderTop);
  // The free block sits one row lower than on the staff card because of the date line: cell rows 2
  // to 7, whose entries end at column 5.
  report.merge(3, 7, 6, 1);
  return report;
}

PageSetup roster_form_page() {
  // Orientation is not set here and stays at PageSetup's default.
  PageSetup page;
  page.paper = platform::print::kPaperA4;
  page.left = page.top = page.right = page.bottom = 100;
  return page;
}

}  // namespace wages
