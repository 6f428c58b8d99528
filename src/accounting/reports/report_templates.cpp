/*
 * Builds the default report template and reads a statement's template back from the file. The
 * captions and formulas are fixed lists, each made once on first use. default_report_template
 * joins them into ini text; read_statement_template splits the stored values again and falls back
 * on builtin_captions where a caption key is missing. Lists are matched by position alone: item k
 * of captions, line numbers and formulas belongs to row k. A row added to one default list must
 * therefore be added to its companions, and the row numbers inside the "%" formulas moved with it.
 */
#include "accounting/reports/report_templates.h"

#include <QMap>

#include "platform/files/files.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

// Splits at the ASCII ";", which no item here contains, so a formula can keep the "，" between its
// terms.
QStringList items(const char* joined) { return QString::fromUtf8(joined).split(QLatin1Char(';')); }

// A list whose item k is `formulas[k]` and "0" elsewhere.
QStringList sparse_list(int count, const QMap<int, const char*>& formulas) {
  // Keys count from 1 like statement rows: key 2 fills list[1], and list[0] stays "0". A key
  // outside 1 to count is dropped without notice.
  QStringList list;
  for (int k = 1; k <= count; ++k) list << (formulas.contains(k) ? QString::fromUtf8(formulas[k]) : kEmptyItem);
  return list;
}

// "0" rather than empty text keeps the count through a write and a read: zeros(3) joins to
// "0，0，0", three items, while three empty items would join to "，，" and come back as two, since
// nothing follows a trailing separator.
QStringList zeros(int count) { return QStringList(count, kEmptyItem); }

// Captions with their leading blanks: the count of blanks and the text.
QStringList indented(const QList<std::pair<int, const char*>>& rows) {
  // The blanks become part of the caption. The in-table terms of income_formulas repeat them ("-02
  // 减：主营业务成本"), so an indent changed here has its copy there.
  QStringList list;
  for (const auto& [blanks, text] : rows) list << QString(blanks, QLatin1Char(' ')) + QString::fromUtf8(text);
  return list;
}

const QStringList& balance_left_captions() {
  // 58 rows. The "0" items are blank rows that hold the totals in place: rows 23 to 25 put 流动资产合计
  // on row 26, and rows 55 to 57 put 资产总计 on row 58, the numbers balance_left_formulas relies on.
  static const QStringList list = items(
      "流动资产：;货币资金;短期投资;应收票据;应收股利;应收利息;应收账款;减：坏账准备;应收账款净额;其他应收款;"
      "预付账款;期货保证金;应收补贴款;应收出口退税;存货;其中：原材料;产成品;待摊费用;待处理流动资产净损失;"
      "一年内到期的长期债权投资;其他流动资产;2年以上各类应收账款;0;0;0;流动资产合计;长期投资：;长期股权投资;"
      "长期债券投资;合并价差;长期投资合计;固定资产：;固定资产原价;累计折旧;固定资产净值;减：固定资产减值准备;"
      "固定资产净额;固定资产清理;工程物资;在建工程;待处理固定资产净损失;固定资产合计;无形资产及递延资产：;"
      "无形资产;其中：土地使用权;递延资产;其中：固定资产修理;固定资产改良支出;无形资产及递延资产合计;其他资产;"
      "其他长期资产;其中：特准储备物资;其他资产合计;递延税款借项;0;0;0;资产总计");
  return list;
}

const QStringList& balance_right_captions() {
  // Also 58 rows, so the last row stands beside 资产总计. The blanks at 16 to 20 put 流动负债合计 on row 21.
  static const QStringList list = items(
      "流动负债：;短期借款;应付票据;应付账款;预收账款;应付工资;应付福利费;应付股利;应交税金;其他应交款;其它应付款;"
      "预提费用;预计负债;一年内到期的长期负债;其他流动负债;0;0;0;0;0;流动负债合计;0;长期负债：;长期借款;应付债券;"
      "长期应付款;专项应付款;其他长期负债;其中：特准储备资金;0;长期负债合计;0;0;递延税项：;递延税款贷项;负债合计;0;"
      "有者权益：;少数股东权益;实收资本;国家资本;集体资本;法人资本;其中：国有法人资本;集体法人资本;个人资本;"
      "外商资本;资本公积;盈余公积;其中：法定盈余公积;公益金;补充流动资本;未确认投资损失;未分配利润;外币报表折算差额;"
      "所有者权益合计;或有负债;负债权益类总计");
  return list;
}

// The shipped template names only subjects of the shipped chart (a shop's: cash
// and bank, receivables, goods in 存货, stored-value cards owed in 储值金, cost of
// goods sold in 营业成本): a term naming a subject the chart lacks would count 0.
const QStringList& balance_left_formulas() {
  // In-table terms name only rows above their own, so a pass from the top finds its operands
  // ready. With 应收账款 1000 and 坏账准备 50, row 9 gives 950; row 26 then adds row 9 and leaves out 7
  // and 8, which would count them twice. Rows 16 and 17 are parts of 存货 and stay out of the sum as
  // well. Row 35 feeds 37, 37 feeds 42, and 42 feeds the total on 58.
  static const QStringList list = sparse_list(
      58, {{2, "$+现金y，+银行存款y"},
           {7, "$+应收账款y"},
           {8, "$+坏账准备y"},
           {9, "%+07应收账款，-08减：坏账准备"},
           {10, "$+其他应收款y"},
           {15, "$+存货y"},
           {18, "$+待摊费用y"},
           {26, "%+02货币资金，+03短期投资，+04应收票据，+05应收股利，+06应收利息，+09应收账款净额，+10其他应收款，"
                "+11预付账款，+12期货保证金，+13应收补贴款，+14应收出口退税，+15存货，+18待摊费用，"
                "+19待处理流动资产净损失"},
           {31, "%+28长期股权投资，+29长期债券投资，+30合并价差"},
           {33, "$+固定资产y"},
           {34, "$+累计折旧y"},
           {35, "%+33固定资产原价，-34累计折旧"},
           {37, "%+35固定资产净值，-36减：固定资产减值准备"},
           {42, "%+37固定资产净额，+38固定资产清理，+39工程物资，+40在建工程"},
           {49, "%+44无形资产，+46递延资产"},
           {58, "%+26流动资产合计，+31长期投资合计，+42固定资产合计，+49无形资产及递延资产合计"}});
  return list;
}

// Until the year is closed the profit of the year to date stands in the income
// subjects: 未分配利润 takes it (revenue less costs and expenses) with 本年利润 and
// 利润分配, so the two sides agree in every month.
const QStringList& balance_right_formulas() {
  // Row 54 by example: revenue 500, cost of sales 300 and 管理费用 80 give 120 before the closing.
  // Afterwards those subjects stand at 0 and 本年利润 carries the 120, so the row keeps its figure.
  // Rows 21 and 31 make up 36, and 36 with 56 makes up 58.
  static const QStringList list = sparse_list(
      58, {{2, "$+短期借款y"},
           {4, "$+应付账款y"},
           {5, "$+储值金y"},
           {6, "$+应付工资y"},
           {9, "$+应交税金y"},
           {11, "$+其他应付款y"},
           {21, "%+02短期借款，+03应付票据，+04应付账款，+05预收账款，+06应付工资，+07应付福利费，+08应付股利，"
                "+09应交税金，+10其他应交款，+11其它应付款，+12预提费用，+13预计负债"},
           {31, "%+24长期借款，+25应付债券，+26长期应付款，+27专项应付款，+28其他长期负债"},
           {36, "%+21流动负债合计，+31长期负债合计"},
           {40, "$+实收资本y"},
           {54, "$+本年利润y，+利润分配y，+营业收入y，+营业外收入y，-营业成本y，-管理费用y，-营业费用y，-财务费用y"},
           {56, "%+40实收资本，+46个人资本，+48资本公积，+49盈余公积，+51公益金，+54未分配利润"},
           {58, "%+36负债合计，+56所有者权益合计"}});
  return list;
}

const QStringList& income_captions() {
  // 16 rows, the length that income_formulas and the line numbers in default_report_template must
  // keep.
  static const QStringList list =
      indented({{0, "一、主营业务收入"}, {4, "减：主营业务成本"}, {8, "主营业务税金及附加"}, {0, "二、主营业务利润"},
                {4, "加：其他业务利润"}, {4, "减：营业费用"},     {8, "管理费用"},           {8, "财务费用"},
                {0, "三、营业利润"},     {4, "加：投资收益"},     {8, "补贴收入"},           {8, "营业外收入"},
                {4, "减：营业外支出"},   {0, "四、利润总额"},     {4, "减：所得税"},         {0, "五、净利润"}});
  return list;
}

// Each row takes the side its subject grows on: the credits of an income
// subject, the debits of a cost or expense. The closing of a month moves them
// into 本年利润 on the other side, so a closed month shows what it earned and
// spent (its balance would be 0). A sale taken back is a debit of 营业收入 like
// the closing and is not taken off here.
const QStringList& income_formulas() {
  // The results chain downwards: row 4 feeds 9, 9 feeds 14 and 14 feeds 16. Sales of 1000 and
  // costs of 600 give 400 on row 4; expenses of 150 on rows 6 to 8 leave 250 on row 9; 营业外收入 of 20
  // makes 270 on row 14, and with no tax on row 15 the net profit is 270.
  static const QStringList list = items(
      "$+营业收入d;$+营业成本j;0;"
      "%+01一、主营业务收入，-02    减：主营业务成本，-03        主营业务税金及附加;0;$+营业费用j;$+管理费用j;"
      "$+财务费用j;"
      "%+04二、主营业务利润，+05    加：其他业务利润，-06    减：营业费用，-07        管理费用，-08        财务费用;"
      "0;0;$+营业外收入d;0;"
      "%+09三、营业利润，+10    加：投资收益，+11        补贴收入，+12        营业外收入，-13    减：营业外支出;"
      "0;%+14四、利润总额，-15    减：所得税");
  return list;
}

const QStringList& distribution_captions() {
  // 22 rows; the default template writes as many line numbers and formula items for them.
  static const QStringList list = indented({{0, "一、净利润"},
                                            {4, "加：年初未分配利润"},
                                            {8, "其他转入,二、可供分配利润"},
                                            {4, "减：提取法定盈余公积"},
                                            {8, "提取法定公益金"},
                                            {8, "提取职工奖励及福利基金"},
                                            {8, "提取储备基金"},
                                            {8, "提取企业发展基金"},
                                            {8, "利润归还投资"},
                                            {0, "三、可供投资者分配的利润"},
                                            {4, "减：应付优先股股利"},
                                            {8, "提取任意盈余公积"},
                                            {8, "应付普通股股利"},
                                            {8, "转作资本（股本）的普通股股利"},
                                            {0, "四、未分配利润"},
                                            {0, "补充资料："},
                                            {0, "1、出售、处置部门或被投资单位所得收入"},
                                            {0, "2、自然灾害发生的损失"},
                                            {0, "3、会计政策变更增加（或减少）利润总额"},
                                            {0, "4、会计估计变更增加（或减少）利润总额"},
                                            {0, "5、债务重组损失"},
                                            {0, "6、其他"}});
  return list;
}

const QStringList& cash_flow_left_captions() {
  static const QStringList list = [] {
    QStringList l = items(
        "一、经营活动产生的现金流量:;销售商品、提供劳务收到的现金;收到的税费返还;收到的其他与经营活动有关的现金;"
        "现金流入小计;购买商品、提供劳务支付的现金;支付给职工以及为职工支付的现金;支付的各项税费;"
        "支付的其他与经营活动有关的现金;现金流出小计;经营活动产生的现金流量净额;二、投资活动产生的现金流量:;"
        "收回投资所收到的现金;其中：出售子公司所收到的现金;取得投资收益所收到的现金;"
        "处置固定资产、无形资产和其他长期资产所收回的现;收到的其他与投资活动有关的现金;现金流入小计;"
        "构建固定资产、无形资产和其他长期资产所支付的现;投资所支付的现金;其中：购买子公司所支付的现金;"
        "支付其他与投资活动有关的现金;现金流出小计;投资活动产生的现金流量净额;三、筹资活动产生的现金流量：;"
        "吸收投资所收到的现金;借款收到的现金;收到的其他与筹资活动有关的现金;现金流入小计;偿还债务所支付的现金;"
        "分配股利、利润或偿付利息所支付的现金;支付的其他与筹资活动有关的现金;现金流出小计;"
        "筹资活动产生的现金流量净额;四、汇率变动对现金的影响:;五、现金及现金等价物净增加额:");
    for (int row = 1; row <= l.size(); ++row) {
      // Rows 1, 12, 25, 35 and 36 are the numbered headings and stay flush left; the rows under
      // them move in by two blanks. Adding a caption shifts these ranges.
      if ((row >= 2 && row <= 11) || (row >= 13 && row <= 24) || (row >= 26 && row <= 34)) l[row - 1].prepend("  ");
    }
    return l;
  }();
  return list;
}

const QStringList& cash_flow_right_captions() {
  static const QStringList list = [] {
    // The five "0" items at the end bring the 31 captions to 36, the length of the left side.
    QStringList l = items(
        "补充资料;1、将净利润调节为经营活动现金流量;净利润;加：少数股东权益;减：未确认投资损失;加：计提资产减值准备;"
        "固定资产折旧;无形资产摊销;长期待摊费用摊销;待摊费用减少（减：增加）;预提费用增加（减：减少）;"
        "处置固定资产、无形资产和其他长期资产的损失（减：;固定资产报废损失;财务费用;投资损失（减：收益）;"
        "递延税款贷项（减：借项）;存货减少（减：增加）;经营性应收项目的减少（减：增加）;"
        "经营性应收项目的增加（减：减少）;其他;经营活动产生的现金流量净额;2、不涉及现金收支的投资和筹资活动;"
        "债额转为资本;一年内到期的可转换公司债卷;融资租入固定资产;3、现金及现金等价物增加情况;现金的期末余额;"
        "减：现金的期初余额;减：现金等价物的期初余额;加：现金等价物的期末余额;现金及现金等价物净增加额;0;0;0;0;0");
    // Of the built-in lists this is the only one whose first caption starts with blanks, the case
    // read_statement_template repairs after reading.
    l[0].prepend(QString(12, QLatin1Char(' ')));
    return l;
  }();
  return list;
}

// The balance sheet's built-in lists keep 61 rows a side: a blank row after row
// 21, the left total replaced by three blank rows, three blank rows after
// 外币报表折算差额 on the right and no right total.
const QStringList& builtin_balance_left() {
  // Works on a copy, so the 58-row list for the default template stays as it is. insert(21) counts
  // from 0 and makes the blank row 22, which moves 流动资产合计 from row 26 to 27. The count is 58 + 1 -
  // 1 + 3 = 61. The "%" formulas of the default template are numbered for the 58-row list, not for
  // this one.
  static const QStringList list = [] {
    QStringList l = balance_left_captions();
    l.insert(21, kEmptyItem);
    l.removeLast();
    l << kEmptyItem << kEmptyItem << kEmptyItem;
    return l;
  }();
  return list;
}

const QStringList& builtin_balance_right() {
  static const QStringList list = [] {
    QStringList l = balance_right_captions();
    l.insert(21, kEmptyItem);
    l.removeLast();
    // Looked up after the insert above, which has already moved the caption from row 55 to 56. The
    // three blanks become rows 57 to 59, with 所有者权益合计 on 60 and 或有负债 on 61. The text must equal
    // the one in balance_right_captions: if it were not found, indexOf would give -1 and the
    // blanks would land at the top.
    const int after = l.indexOf(QStringLiteral("外币报表折算差额")) + 1;
    for (int i = 0; i < 3; ++i) l.insert(after, kEmptyItem);
    return l;
  }();
  return list;
}

// The values in which the print sections of the default template differ from one another; the rest
// are the same for each and stand in default_report_template.
struct PrintSectionValues {
  const char* section;
  const char* title;
  const char* fields;
  const char* table_font;
  const char* right;
};

}  // namespace

const StatementSection& statement_section(StatementKind kind) {
  // Entries must stay in StatementKind order, because the lookup goes by statement_index and does
  // not compare the kind field. The last head bound equals the number of columns in the
  // statement's layout: 9, 4, 4 and 7. `kind` must be one of the four values; there is no range
  // check.
  static const std::array<StatementSection, kStatementCount> sections = {{
      {StatementKind::kBalanceSheet, QStringLiteral("资产负债表"), QStringLiteral("zcfzb"), true,
       QStringLiteral("资产负债打印设置"), QStringLiteral("2"), {4, 4, 9}, QStringLiteral("资产负债表计算模板"),
       QStringLiteral("资产负债整体设置"), QStringLiteral("1,1,1,1,1,1,1")},
      {StatementKind::kIncome, QStringLiteral("利润表"), QStringLiteral("lrb"), false, QStringLiteral("利润打印设置"),
       QStringLiteral("2"), {2, 2, 4}, QStringLiteral("利润表计算模板"), QStringLiteral("利润整体设置"),
       QStringLiteral("1,1,1")},
      {StatementKind::kDistribution, QStringLiteral("利润分配表"), QStringLiteral("lrfpb"), false,
       QStringLiteral("利润分配打印设置"), QStringLiteral("1"), {2, 2, 4}, QStringLiteral("利润分配表计算模板"),
       QStringLiteral("利润分配整体设置"), QStringLiteral("1,1,1")},
      {StatementKind::kCashFlow, QStringLiteral("现金流量表"), QStringLiteral("xjllb"), true,
       QStringLiteral("现金流量打印设置"), QStringLiteral("1"), {4, 4, 7}, QStringLiteral("现金流量表计算模板"),
       QStringLiteral("现金流量整体设置"), QStringLiteral("1,1,1,1,1,1,1")},
  }};
  return sections[statement_index(kind)];
}

// For the balance sheet this gives the 61-row lists, not the 58-row ones the default template
// writes. A one-sided statement has an empty right side.
QStringList builtin_captions(StatementKind kind, bool right_side) {
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return right_side ? builtin_balance_right() : builtin_balance_left();
    case StatementKind::kIncome:
      return right_side ? QStringList() : income_captions();
    case StatementKind::kDistribution:
      return right_side ? QStringList() : distribution_captions();
    case StatementKind::kCashFlow:
      return right_side ? cash_flow_right_captions() : cash_flow_left_captions();
  }
  return {};
}

QStringList split_template_list(const QString& text, const QString& separator) {
  return platform::text::split_text(text, separator);
}

QString template_cell(const QStringList& items, int k) {
  // Line numbers and formulas may be shorter than the captions, so a k past the end is normal and
  // gives an empty cell.
  if (k < 1 || k > items.size()) return QString();
  const QString& item = items[k - 1];
  return item == kEmptyItem ? QString() : item;
}

StatementTemplate read_statement_template(const QString& file, StatementKind kind) {
  using platform::settings::ini_read;
  const StatementSection& s = statement_section(kind);
  auto read_side = [&](bool right) {
    TemplateSide side;
    // The default is joined like a stored value, so both pass through the same split below.
    const QString builtin = builtin_captions(kind, right).join(kCaptionSeparator);
    side.captions = split_template_list(
        ini_read(file, s.section, right ? kRightCaptionsKey : kLeftCaptionsKey, builtin), kCaptionSeparator);
    // The file keeps no blanks at the start of a value, so a first caption the
    // built-in list indents comes back without its indent: it is shown with it.
    const QString first = builtin_captions(kind, right).value(0);
    // Only a first caption equal to the trimmed built-in text gets its indent back; one the user
    // has reworded stays as the file has it.
    if (!side.captions.isEmpty() && first != first.trimmed() && side.captions[0] == first.trimmed())
      side.captions[0] = first;
    side.line_numbers = split_template_list(
        ini_read(file, s.section, right ? kRightLineNumbersKey : kLeftLineNumbersKey), kCaptionSeparator);
    side.formulas = split_template_list(ini_read(file, s.section, right ? kRightFormulasKey : kLeftFormulasKey),
                                        kFormulaSeparator);
    return side;
  };
  StatementTemplate t;
  t.left = read_side(false);
  t.row_count = static_cast<int>(t.left.captions.size());
  if (s.two_sided) {
    t.right = read_side(true);
    // The longer side decides; template_cell fills the shorter one with empty cells. Surplus line
    // numbers or formulas add no rows.
    t.row_count = std::max(t.row_count, static_cast<int>(t.right.captions.size()));
  }
  return t;
}

QString report_template_file(const QString& books_folder) {
  return books_folder + QStringLiteral("/") + kReportTemplateFileName;
}

// Writes no [xjllb] section, so the cash flow statement takes its captions from builtin_captions
// when read, and starts without line numbers or formulas.
QByteArray default_report_template() {
  QStringList lines;
  auto entry = [&lines](const QString& key, const QStringList& list, const QString& separator) {
    lines << key + QStringLiteral("=") + list.join(separator);
  };
  lines << QStringLiteral("[zcfzb]");
  entry(kLeftCaptionsKey, balance_left_captions(), kCaptionSeparator);
  entry(kRightCaptionsKey, balance_right_captions(), kCaptionSeparator);
  // The counts given to zeros repeat the caption counts: 58 on each side here, 16 for the income
  // statement and 22 for the distribution.
  entry(kLeftLineNumbersKey, zeros(58), kCaptionSeparator);
  entry(kRightLineNumbersKey, zeros(58), kCaptionSeparator);
  entry(kLeftFormulasKey, balance_left_formulas(), kFormulaSeparator);
  entry(kRightFormulasKey, balance_right_formulas(), kFormulaSeparator);
  // A line naming no section; no reader looks for it.
  lines << QStringLiteral("[");
  lines << QStringLiteral("[lrb]");
  entry(kLeftCaptionsKey, income_captions(), kCaptionSeparator);
  entry(kLeftLineNumbersKey, zeros(16), kCaptionSeparator);
  entry(kLeftFormulasKey, income_formulas(), kFormulaSeparator);
  lines << QStringLiteral("[lrfpb]");
  entry(kLeftCaptionsKey, distribution_captions(), kCaptionSeparator);
  entry(kLeftLineNumbersKey, zeros(22), kCaptionSeparator);
  // The first item is empty text, so the value begins with the separator. The split keeps an empty
  // part, which leaves 1 + 21 = 22 items, one for each row.
  entry(kLeftFormulasKey, QStringList{QString()} + zeros(21), kFormulaSeparator);

  // Paired by position with `values` below. A key inserted or moved here also needs its value
  // moved, the loop bound of 17 changed and the index tests in the loop adjusted.
  static const char* const keys[] = {"预览", "标题", "打印字段", "字体", "纸型", "打印方向", "行数", "线型", "字体大小",
                                     "是否序号", "保存配置", "全选", "上", "下", "左", "右", "行高"};
  static const PrintSectionValues sections[] = {
      {"资产负债打印设置", "资产负债表", "1,1,1,1,1,1,1,1,1", "宋体,10", "100"},
      {"利润打印设置", "利润表", "", "宋体,10", "120"},
      {"资产负债整体设置", "资产负债表计算模板", "1,1,1,1,1,1,1", "宋体,10", "100"},
      {"利润分配打印设置", "利润分配表", "", "宋体,11", "150"},
      {"现金流量打印设置", "现金流量表", "", "宋体,10", "150"},
  };
  for (const PrintSectionValues& p : sections) {
    const char* const values[] = {"真",    "" /*title*/, "" /*fields*/, "黑体,14", "2",   "1",   "",   " 1", "",
                                  "假",    "真",         "假",          "100",     "120", "200", "",   "60"};
    lines << QStringLiteral("[") + QString::fromUtf8(p.section) + QStringLiteral("]");
    for (int i = 0; i < 17; ++i) {
      QString value = QString::fromUtf8(values[i]);
      // Indices 1, 2, 8 and 15 are 标题, 打印字段, 字体大小 and 右, the entries taken from the section. For
      // 利润打印设置 that writes 标题=利润表, an empty 打印字段, 字体大小=宋体,10 and 右=120, beside the common 左=200.
      if (i == 1) value = QString::fromUtf8(p.title);
      if (i == 2) value = QString::fromUtf8(p.fields);
      if (i == 8) value = QString::fromUtf8(p.table_font);
      if (i == 15) value = QString::fromUtf8(p.right);
      lines << QString::fromUtf8(keys[i]) + QStringLiteral("=") + value;
    }
  }
  QByteArray bytes;
  for (const QString& line : lines) bytes += platform::text::to_gbk(line) + "\r\n";
  return bytes;
}

bool write_default_report_template(const QString& file, QString* error) {
  // The error text is fetched straight after the failed write. `error` may be null, and on success
  // it is left untouched.
  if (platform::files::write_file(file, default_report_template())) return true;
  if (error) *error = platform::files::last_error();
  return false;
}

}  // namespace accounting
