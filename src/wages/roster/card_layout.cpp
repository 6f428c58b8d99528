/*
 * Turns one layout string into a flat list of cell entries and answers questions about it: which
 * entry a cell has, which label names it, which cells merge. Lookups work by position in the list
 * and never read an entry's own row and column, so the order of the text decides everything. The
 * merges and department cells are fixed tables that repeat positions from that text and must
 * change along with it.
 */
#include "wages/roster/card_layout.h"

#include <algorithm>

namespace wages {

const QString& card_layout_text() {
  // The string pieces join into one text, so each piece but the last ends in "." to part its final
  // entry from the next. Labels can hold neither "." nor ",".
  static const QString text = QStringLiteral(
      "1,0,档案编号,f,0,0.1,1,无,k,10,1.1,2,姓名,f,0,0.1,3,无,k,10,2.1,4,性别,f,0,0.1,5,无,k,10,9.1,6,无,k,10,36."
      "2,0,民族,f,0,0.2,1,无,k,10,12.2,2,出生年月,f,0,0.2,3,无,f,8,10.2,4,婚况,f,0,0.2,5,无,k,10,13.2,6,无,k,10,13."
      "3,0,政治面貌,f,0,0.3,1,无,k,10,4.3,2,入党团时间,f,0,0.3,3,无,f,8,16.3,4,籍贯,f,0,0.3,5,无,k,10,14.3,6,无,k,10,14."
      "4,0,在职职位,f,0,0.4,1,无,k,10,3.4,2,入本单位时间,f,0,0.4,3,无,f,8,17.4,4,身高体重,f,0,0.4,5,无,k,10,15.4,6,无,k,8,15."
      "5,0,文化程度,f,0,0.5,1,无,k,10,6.5,2,所学专业,f,0,0.5,3,无,k,10,7.5,4,职称,f,0,0.5,5,无,k,10,11.5,6,无,k,10,11."
      "6,0,毕业学校,f,0,0.6,1,无,k,10,20.6,2,无,k,10,19.6,3,岗位,f,0,0.6,4,无,k,10,8.6,5,无,k,10,8.6,6,无,k,10,8."
      "7,0,一级部门,f,0,0.7,1,无,k,10,21.7,2,二级部门,f,0,0.7,3,无,k,10,22.7,4,三级部门,f,0,0.7,5,无,k,10,23.7,6,无,k,10,22."
      "8,0,原工作单位,f,0,0.8,1,无,k,10,19.8,2,无,k,10,18.8,3,无,k,10,18.8,4,参加工作时间,f,0,0.8,5,无,f,8,18.8,6,无,k,8,17."
      "9,0,银行帐号,f,0,0.9,1,无,k,10,24.9,2,无,k,10,23.9,3,养老保险帐号,f,0,0.9,4,无,k,10,25.9,5,无,k,10,24.9,6,无,k,10,24."
      "10,0,医疗保险帐号,f,0,0.10,1,无,k,10,26.10,2,无,k,10,25.10,3,身份证号码,f,0,0.10,4,无,k,10,27.10,5,无,k,10,26.10,6,无,k,10,26."
      "11,0,手机号码,f,0,0.11,1,无,k,10,28.11,2,电子邮件,f,0,0.11,3,无,k,10,29.11,4,无,k,10,28.11,5,住宅电话,f,0,0.11,6,无,k,10,30."
      "12,0,家庭住址,f,0,0.12,1,无,k,10,31.12,2,无,k,10,30.12,3,户口所在地,f,0,0.12,4,无,k,10,32.12,5,存在状态,f,0,0.12,6,无,k,10,5");
  return text;
}

QList<CardEntry> parse_card_layout(const QString& text) {
  QList<CardEntry> entries;
  for (const QString& part : text.split(u'.')) {
    const QStringList f = part.split(u',');
    // A part with fewer than six fields is dropped without a placeholder, which moves every later
    // entry one cell back.
    if (f.size() < 6) continue;
    entries.append({f[0].toInt(), f[1].toInt(), f[2], f[3], f[4], f[5]});
  }
  return entries;
}

CardLists card_lists(const QList<CardEntry>& entries) {
  CardLists lists;
  for (const CardEntry& e : entries) {
    lists.value_types.append(e.value_type);
    lists.kinds.append(e.kind);
    lists.fields.append(e.field);
  }
  return lists;
}

// The pointer aims into the caller's list and holds only while that list is alive and unchanged.
const CardEntry* card_entry(const QList<CardEntry>& entries, int row, int column) {
  if (row < 1 || column < 0 || column >= kCardColumns) return nullptr;
  // Row 2, column 3 gives 1 * 7 + 3 = 10, the eleventh entry.
  const int index = (row - 1) * kCardColumns + column;
  return index < entries.size() ? &entries[index] : nullptr;
}

QString card_label_of(const QList<CardEntry>& entries, int row, int column) {
  // Column 0 asks for column -1 and gets nullptr, hence an empty label; so does a value cell whose
  // left neighbour is also a value, such as row 1, column 6.
  const CardEntry* left = card_entry(entries, row, column - 1);
  return left && left->is_label() ? left->text : QString();
}

const QList<CardMerge>& card_merges() {
  static const QList<CardMerge> merges = {{0, 0, 0, 6},  {1, 6, 6, 6},   {6, 1, 6, 2},   {6, 4, 6, 5},
                                          {7, 5, 7, 6},  {8, 1, 8, 3},   {8, 5, 8, 6},   {9, 1, 9, 2},
                                          {9, 4, 9, 6},  {10, 1, 10, 2}, {10, 4, 10, 6}, {11, 3, 11, 4},
                                          {12, 1, 12, 2}};
  return merges;
}

const QList<int>& card_column_widths() {
  static const QList<int> widths = {87, 84, 87, 94, 87, 87, 101};
  return widths;
}

int card_department_level(int row, int column) {
  if (row != 7) return 0;
  // Columns 1, 3 and 5 hold the values beside the three department labels.
  return column == 1 ? 1 : column == 3 ? 2 : column == 5 ? 3 : 0;
}

int bounded_zoom(int percent) { return std::clamp(percent, 10, 400); }

QString card_instructions() {
  const QStringList lines = {
      QStringLiteral("人事档案编辑说明："),
      QStringLiteral("1、个人简历、家庭成员、奖惩记录、培训记录填写以后，点“保存下方内容才能保存”"),
      QStringLiteral("2、其他项目在表格中直接修改即完成了保存。"),
      QStringLiteral("3、编号不能重复，其他可以重复。"),
      QStringLiteral("4、相片格式.jpg，尺寸最好为700*840，大小应小于70KB")};
  QString text = QString(6, u'\n');
  for (const QString& line : lines) text += QStringLiteral("    ") + line + u'\n';
  return text;
}

}  // namespace wages
