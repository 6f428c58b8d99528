#include "goods/default_classes.h"

#include <QSet>
#include <utility>

#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "goods/goods_classes.h"
#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "goods/size_details.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace goods {

using namespace Qt::Literals::StringLiterals;
using platform::db::FieldDef;
using platform::db::FieldList;
using platform::db::FieldType;

namespace {

FieldList size_fields() {
  return {{kFieldOwnerPath, FieldType::kText, 120},
          {kFieldEntryName, FieldType::kText, 20},
          {kFieldUnused, FieldType::kText, 20},
          {kFieldDetails, FieldType::kText, 120}};
}

struct Class {
  QString title;
  int depth;
};

// Goods class rows: item values 1 … n, codes given by depth and ordinal in order.
TableImage class_image(const QList<Class>& classes) {
  TableImage image{core::tree_table_fields(true), {}};
  QList<int> depths;
  QStringList codes;
  for (const Class& c : classes) {
    depths << c.depth;
    codes << QString();
  }
  number_classes(depths, &codes);
  for (int i = 0; i < classes.size(); ++i) {
    image.rows << QVariantList{classes[i].title, 0, 0, i + 1, i == 0 ? kFirstRecordFlag : 0, classes[i].depth,
                               codes[i].toInt()};
  }
  return image;
}

// Size class rows: the titles and depths, no images and no item values.
TableImage size_class_image(const QList<Class>& classes) {
  TableImage image{core::tree_table_fields(false), {}};
  for (int i = 0; i < classes.size(); ++i)
    image.rows << QVariantList{classes[i].title, 0, 0, 0, i == 0 ? kFirstRecordFlag : 0, classes[i].depth};
  return image;
}

struct Size {
  QString name;
  QString details;
};
struct ClassSizes {
  QString path;
  QList<Size> sizes;
};

TableImage size_image(const QList<ClassSizes>& groups) {
  TableImage image{size_fields(), {}};
  for (const ClassSizes& group : groups) {
    for (const Size& size : group.sizes)
      image.rows << QVariantList{group.path, size.name, QString(), size.details};
  }
  return image;
}

// --- Industry 1: clothing, shoes and hats ---------------------------------------

const QList<Class>& clothing_classes() {
  static const QList<Class> classes{{u"服装"_s, 1},         {u"男士服装"_s, 2},     {u"女士服装"_s, 2},
                                    {u"儿童服装"_s, 2},     {u"男士休闲"_s, 2},     {u"女士休闲"_s, 2},
                                    {u"男士针织内衣"_s, 2}, {u"女士针织内衣"_s, 2}, {u"女士泳衣"_s, 2},
                                    {u"女士内裤"_s, 2},     {u"裤子"_s, 1},         {u"女裤"_s, 2},
                                    {u"男裤"_s, 2},         {u"鞋子"_s, 1},         {u"男鞋"_s, 2},
                                    {u"女鞋"_s, 2},         {u"童鞋"_s, 2}};
  return classes;
}

// Shoe sizes with the foot length in cm rising by 0.5 from `first_cm`.
QList<Size> shoe_sizes(const QStringList& names, double first_cm) {
  QList<Size> sizes;
  for (int i = 0; i < names.size(); ++i)
    sizes << Size{names[i], QString::number(first_cm + 0.5 * i) + u"(cm)&&&&&"_s};
  return sizes;
}

QList<ClassSizes> clothing_sizes() {
  return {
      {u"服装/男士服装"_s,
       {{u"小码"_s, u"&165&84&75&88"_s},
        {u"中码"_s, u"&170&90&82&90"_s},
        {u"大码"_s, u"&175&96&87&92"_s},
        {u"加大码"_s, u"&180&102&93&100"_s}}},
      {u"服装/女士服装"_s,
       {{u"小码"_s, u"&155&80&60&84"_s},
        {u"中码"_s, u"&160&84&64&88"_s},
        {u"大码"_s, u"&165&88&68&92"_s},
        {u"加大码"_s, u"&170&92&72&96"_s}}},
      {u"服装/儿童服装"_s,
       {{u"小码"_s, u"0-2岁&80&50&40&55"_s},
        {u"中码"_s, u"2-4岁&110-110&55&42&60"_s},
        {u"大码"_s, u"5-7岁&110-130&60-65&44&65-"_s},
        {u"加大码"_s, u"7-10岁&140-150&70&46&75"_s}}},
      {u"服装/男士休闲"_s,
       {{u"L"_s, u"&165-175&115-120&&120"_s},
        {u"XL"_s, u"&170-180&115-120&&115-120"_s},
        {u"XXL"_s, u"&175-185&120-125&&120-125"_s}}},
      {u"服装/女士休闲"_s,
       {{u"M"_s, u"&150-160&105-110&&105-110"_s},
        {u"L"_s, u"&155-165&110-115&&110-115"_s},
        {u"XL"_s, u"&160-170&115-120&&115-120"_s},
        {u"XXL"_s, u"&165-185&120-125&&120-125"_s}}},
      {u"服装/男士针织内衣"_s,
       {{u"S(90)"_s, u"&155-165&115-120&&115-120"_s},
        {u"M(95)"_s, u"&163-173&91-99&&91-99"_s},
        {u"L(100)"_s, u"&&&&&"_s},
        {u"XL(105)"_s, u"&175-185&101-109&&101-109"_s},
        {u"XXL(110)"_s, u"&180-190&106-114&&106-114"_s}}},
      {u"服装/女士针织内衣"_s,
       {{u"S(85)"_s, u"&150-160&81-89&&81-89"_s},
        {u"M(90)"_s, u"&155-165&86-94&&86-94"_s},
        {u"L(95)"_s, u"&160-170&91-99&&91-99"_s},
        {u"XL(100)"_s, u"&165-170&96-104&&96-104"_s},
        {u"XXL(105)"_s, u"&170-180&101-109&&101-109"_s}}},
      {u"服装/女士泳衣"_s,
       {{u"S"_s, u"150/76-155/84&150-155&76-84&&&"_s},
        {u"M"_s, u"155/84-160/92&155-160&84-92&&&"_s},
        {u"L"_s, u"160/88-165/96&160-165&88-96&&&"_s},
        {u"XL"_s, u"165/96-170/104&165-170&96-104&&&"_s}}},
      {u"服装/女士内裤"_s,
       {{u"S"_s, u"150-155&&&55-61&80-86"_s},
        {u"M"_s, u"155-160&&&61-67&85-93"_s},
        {u"L"_s, u"160-165&&&67-73&90-98"_s},
        {u"XL"_s, u"165-170&&&73-79&95-103"_s}}},
      {u"裤子/女裤"_s,
       {{u"26"_s, u"&&&1尺9&&"_s},
        {u"27"_s, u"&&&2尺&&"_s},
        {u"28"_s, u"&&&2尺1&&"_s},
        {u"29"_s, u"&&&2尺2&&"_s},
        {u"30"_s, u"&&&2尺3&&"_s}}},
      {u"裤子/男裤"_s,
       {{u"29"_s, u"&&&2尺2&&"_s},
        {u"30"_s, u"&&&2尺3&&"_s},
        {u"31"_s, u"&&&2尺4&&"_s},
        {u"32"_s, u"&&&2尺5&&"_s},
        {u"33"_s, u"&&&2尺6&&"_s}}},
      {u"鞋子/男鞋"_s, shoe_sizes(u"39 39.5 40 41 42 42.5 43 43.5 44 45 46 46.5"_s.split(u' '), 24.5)},
      {u"鞋子/女鞋"_s, shoe_sizes(u"33 34 35 36 37 38 39"_s.split(u' '), 21.5)},
      {u"鞋子/童鞋"_s,
       shoe_sizes(u"25 25.5 26 26.5 27 27.5 28 28.5 29.5 30 31 31.5 32 33 33.5 34 35 35.5"_s.split(u' '),
                  14)},
  };
}

// --- Industry 2: building materials and bathrooms -------------------------------

struct Group {
  QString title;
  QStringList kinds;    // level 2
  QStringList brands;   // level 3 under every kind of the group
  bool sizes_by_brand;  // the size classes keep the brand level
  // The title in the size class tree when it differs: a goods keeps its size
  // class path in 小分类 (30 bytes), which every path must fit.
  QString size_title = {};
  QString size_tree_title() const { return size_title.isEmpty() ? title : size_title; }
};

const QList<Group>& building_groups() {
  static const QList<Group> groups{
      {u"洁具"_s, {u"坐便器"_s, u"浴室柜"_s, u"面盆"_s}, {u"箭牌"_s, u"九牧"_s, u"恒洁"_s}, false},
      {u"浴室设置"_s, {u"淋浴房"_s, u"浴缸"_s, u"浴霸"_s, u"毛巾架"_s}, {u"法恩莎"_s, u"科勒"_s}, true},
      {u"龙头及管材管件"_s,
       {u"面盆龙头"_s, u"厨房龙头"_s, u"PPR管"_s, u"管件"_s},
       {u"伟星"_s, u"联塑"_s},
       true},
      {u"地板"_s, {u"实木地板"_s, u"复合地板"_s, u"强化地板"_s}, {u"圣象"_s, u"大自然"_s}, true},
      {u"木材"_s, {u"细木工板"_s, u"多层板"_s, u"木方"_s}, {u"兔宝宝"_s, u"莫干山"_s}, true},
      {u"门窗"_s, {u"实木门"_s, u"铝合金门窗"_s, u"塑钢窗"_s}, {u"TATA"_s, u"梦天"_s}, true},
      {u"瓷砖"_s, {u"抛光砖"_s, u"釉面砖"_s, u"仿古砖"_s, u"马赛克"_s}, {u"马可波罗"_s, u"东鹏"_s}, true},
      {u"防水、粘接材料"_s,
       {u"防水涂料"_s, u"瓷砖胶"_s, u"填缝剂"_s},
       {u"东方雨虹"_s, u"德高"_s},
       true,
       u"防水粘接材料"_s},
      {u"地暖系统"_s, {u"地暖管"_s, u"分水器"_s, u"温控器"_s}, {}, false},
      {u"油漆涂料"_s, {u"乳胶漆"_s, u"木器漆"_s, u"腻子"_s}, {u"立邦"_s, u"多乐士"_s, u"三棵树"_s}, false},
      {u"电工电料"_s, {u"开关插座"_s, u"电线"_s, u"灯具"_s}, {u"公牛"_s, u"西门子"_s}, false},
      {u"厨房设备"_s,
       {u"橱柜"_s, u"水槽"_s, u"油烟机"_s, u"燃气灶"_s},
       {u"方太"_s, u"老板"_s, u"华帝"_s},
       true},
      {u"五金"_s, {u"合页"_s, u"拉手"_s, u"锁具"_s, u"滑轨"_s}, {u"汇泰龙"_s, u"雅洁"_s}, false},
  };
  return groups;
}

QList<Class> building_classes(bool size_tree) {
  QList<Class> classes;
  for (const Group& group : building_groups()) {
    classes << Class{size_tree ? group.size_tree_title() : group.title, 1};
    for (const QString& kind : group.kinds) {
      classes << Class{kind, 2};
      if (size_tree && !group.sizes_by_brand) continue;
      for (const QString& brand : group.brands) classes << Class{brand, 3};
    }
  }
  return classes;
}

// Three or four models per leaf size class, with their length in mm.
QList<ClassSizes> building_sizes() {
  QList<ClassSizes> groups;
  QStringList leaves;
  for (const Group& group : building_groups()) {
    for (const QString& kind : group.kinds) {
      const QString top = group.size_tree_title();
      if (!group.sizes_by_brand || group.brands.isEmpty()) {
        leaves << top + kAxisPathSeparator + kind;
        continue;
      }
      for (const QString& brand : group.brands) leaves << top + kAxisPathSeparator + kind + kAxisPathSeparator + brand;
    }
  }
  for (int leaf = 0; leaf < leaves.size(); ++leaf) {
    ClassSizes group{leaves[leaf], {}};
    const int models = leaf < 27 ? 4 : 3;
    for (int m = 0; m < models; ++m) {
      const QString name = u"K%1%2"_s.arg(leaf + 1, 2, 10, QChar(u'0')).arg(m + 1, 2, 10, QChar(u'0'));
      group.sizes << Size{name, QString::number(300 + 100 * ((leaf + m) % 8)) + u"mm&&&&&"_s};
    }
    groups << group;
  }
  return groups;
}

}  // namespace

bool has_default_classes(int industry) { return industry == 1 || industry == 2; }

DefaultTemplates default_templates_of(int industry) {
  if (industry == 1) {
    return {size_image(clothing_sizes()), class_image(clothing_classes()),
            size_class_image(clothing_classes())};
  }
  if (industry == 2) {
    return {size_image(building_sizes()), class_image(building_classes(false)),
            size_class_image(building_classes(true))};
  }
  return {};
}

void load_default_templates(int industry) {
  if (has_default_classes(industry)) warehouse.default_templates = default_templates_of(industry);
}

bool write_table_image(const QString& path, const TableImage& image, const QString& password) {
  // A table that is not there yet holds nothing to keep: it is made before the
  // change opens (a change cannot make a file that takes part in it).
  if (!platform::db::table_file_exists(path) && !platform::db::create_table(path, image.fields, password))
    return false;
  platform::db::AtomicChange change({path});
  platform::db::Table table;
  if (!change.ok() || !table.open(path, password)) return false;
  // A table of other fields (written by another version) takes the image's.
  bool ok = table.fields() == image.fields || table.change_fields(image.fields);
  ok = ok && table.zap();
  for (const QVariantList& row : image.rows) ok = ok && table.append(row);
  return ok && change.commit();
}

bool write_default_tables(const DefaultTemplates& templates, const DefaultClassTables& tables,
                          const QStringList& also_files, const std::function<bool()>& also) {
  const std::pair<QString, const TableImage*> images[] = {{tables.class_table, &templates.classes},
                                                           {tables.size_table, &templates.sizes},
                                                           {tables.size_class_table, &templates.size_classes}};
  for (const auto& [path, image] : images) {
    if (!platform::db::table_file_exists(path) && !platform::db::create_table(path, image->fields, tables.password))
      return false;
  }
  // The three tables, and what the caller empties with them, change together or
  // not at all: classes of one set never stand beside sizes or goods of another.
  platform::db::AtomicChange change(QStringList{tables.class_table, tables.size_table, tables.size_class_table} +
                                    also_files);
  bool ok = change.ok();
  for (const auto& [path, image] : images) ok = ok && write_table_image(path, *image, tables.password);
  ok = ok && (!also || also());
  return ok && change.commit();
}

QString sizes_in_use_refusal(const TableImage& sizes, const QString& password) {
  QSet<QString> kept;
  for (const QVariantList& row : sizes.rows) kept.insert(row.value(1).toString().trimmed());
  QList<core::RecordKey> gone;
  for (const QString& name : core::stored_names(core::RecordKind::kSize, password)) {
    if (!kept.contains(name)) gone.append({.name = name});
  }
  const std::optional<core::StillNamed> named =
      core::first_still_named(core::RecordKind::kSize, gone, {password, warehouse.settings_password});
  return named ? core::still_named_message(core::RecordKind::kSize, named->key.name, named->holders) : QString();
}

QString classes_in_use_refusal(const TableImage& classes, const QString& goods_table,
                               const QString& rates_table, const QString& password) {
  QList<ClassItem> items;
  for (const QVariantList& row : classes.rows)
    items << ClassItem{row.value(0).toString(), 0, 0, 0, row.value(5).toInt()};
  const QStringList paths = class_paths(items, kGoodsPathSeparator);
  const QString goods_caption = QStringLiteral("商品");
  const QString rates_caption = QStringLiteral("商品提成比例");
  for (const auto& [table_path, caption] :
       {std::pair{goods_table, goods_caption}, std::pair{rates_table, rates_caption}}) {
    if (table_path.isEmpty() || !platform::db::table_file_exists(table_path)) continue;
    platform::db::Table table;
    if (!table.open(table_path, password)) return table.error();
    for (table.first(); !table.eof(); table.next()) {
      const QString path = table.text(kFieldClassPath);
      if (paths.contains(path)) continue;
      return QStringLiteral("商品分类“%1”仍被%2“%3 %4”使用，默认设置中没有这个分类，不能恢复默认参数")
          .arg(path, caption, table.text(kFieldGoodsNumber), table.text(kFieldGoodsName));
    }
  }
  // A kept line keeps the class path its goods stood under when it was typed, and is
  // posted under it: a class the default set lacks may still file lines that no goods
  // stands under any more. Nothing can carry them to a class of the set.
  for (const QString& path : class_paths(read_class_items(warehouse.class_table_path, password), kGoodsPathSeparator)) {
    if (paths.contains(path)) continue;
    if (const QStringList kept = kept_lines_filed_under(path, password); !kept.isEmpty())
      return QStringLiteral("商品分类“%1”仍被%2使用，默认设置中没有这个分类，不能恢复默认参数")
          .arg(path, kept.join(QStringLiteral("、")));
  }
  return QString();
}

bool restore_default_classes(const DefaultClassTables& tables, const std::function<void()>& reload,
                             const std::function<void()>& reopen, const QStringList& also_files,
                             const std::function<bool()>& also) {
  using platform::ui::MessageIcon;
  // The detail titles are kept per size class title: those of a class the default
  // set lacks go with it, or a class of that title made later would take them.
  QStringList gone;
  for (const ClassItem& item : read_class_items(tables.size_class_table, tables.password)) gone << item.text;
  QStringList remaining;
  for (const QVariantList& row : warehouse.default_templates.size_classes.rows)
    remaining << row.value(0).toString();
  StoredDetailTitles dropped;
  const auto also_titles = [&] { return (!also || also()) && drop_detail_titles(gone, remaining, &dropped); };
  platform::db::close_all_tables();
  if (warehouse.default_templates.classes.fields.isEmpty() ||
      !write_default_tables(warehouse.default_templates, tables, also_files, also_titles)) {
    put_back_detail_titles(dropped);
    platform::ui::message_box(kRestoreFailedMessage, QString(), MessageIcon::kError);
    if (reopen) reopen();
    platform::ui::process_events();
    return false;
  }
  if (reopen) reopen();
  // The goods classes were replaced: the class codes that the goods browser shows
  // and builds goods numbers from must follow, or new goods get stale numbers. The
  // default set numbers its classes afresh, so every code held before is another
  // class's now, or none's.
  class_code_history().freed(warehouse.class_codes);
  load_class_codes();
  if (reload) reload();
  platform::ui::message_box(kRestoreDoneMessage, QString(), MessageIcon::kInformation);
  platform::ui::process_events();
  return true;
}

}  // namespace goods
