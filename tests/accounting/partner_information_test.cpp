// Page 往来单位信息设置: a partner's details saved per (first-level subject, unit),
// shown again under the subject chosen, and found by one or two fields.
#include "accounting/setup/partner_information.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting_test_support.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/ui/dialogs.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using namespace accounting;
using platform::db::Table;
using platform::ui::MessageAnswer;

class PartnerInformationTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    Table details(path("hsk/slkm.edb"), platform::settings::table_password());
    // 星光 is customer and supplier.
    for (const auto& [subject, unit] : {std::pair{"应收账款", "星光"}, {"应收账款", "明月"}, {"应付账款", "星光"}})
      ASSERT_TRUE(details.append({0, 0, u(subject), u(unit), 0, u("真")}));
    ASSERT_TRUE(details.close());
  }
  AccountingSettingsWindow* open_window(int mode_flag = 0, const QStringList& rights = {}) {
    start_module(rights, mode_flag);
    auto* window = new AccountingSettingsWindow(&host_);
    window->open_non_modal(&host_);
    // The page of the partners, as the user opens it (a mode without its right refuses it).
    if (mode_flag == 0) window->findChild<QTabWidget*>(QStringLiteral("会计设置选择夹"))->setCurrentIndex(3);
    return window;
  }
  // A mouse click on the unit's row, as a user picks it: the row is current before
  // it is selected (on a page the user cannot open, the row is set). A name the
  // list lacks leaves no row current.
  static void pick(QListWidget* list, const QString& text) {
    list->setCurrentRow(-1);
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) return;
    if (!list->isVisible()) return list->setCurrentItem(found.first());
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    ASSERT_EQ(list->currentItem(), found.first());
  }
  static void choose(AccountingSettingsWindow* w, const char* subject, const char* unit) {
    pick(w->列表框12, u(subject));
    pick(w->列表框13, u(unit));
  }
  static QStringList boxes(AccountingSettingsWindow* w) {
    QStringList texts;
    for (QLineEdit* box : {w->编辑框15, w->编辑框17, w->编辑框18, w->编辑框19, w->编辑框20, w->编辑框21, w->编辑框22,
                           w->编辑框23, w->编辑框24, w->编辑框25})
      texts << box->text();
    return texts;
  }
  // A rename as the partner windows and the detail page make it: the chart's
  // record takes the name, then the run hears of it (as the report templates do).
  void rename_unit(core::RecordKind kind, const char* subject, const char* from, const char* to) {
    const QString scope = kind == core::RecordKind::kDetailSubject ? u(subject) : QString();
    {
      platform::db::AtomicChange change({path("hsk/slkm.edb")});
      Table details(path("hsk/slkm.edb"), state.table_password);
      ASSERT_TRUE(details.replace(
          platform::db::eq(u("总账科目"), u(subject)) && platform::db::eq(u("明细科目"), u(from)),
          u("明细科目"), u(to)));
      QString error;
      ASSERT_TRUE(core::carry_formula_renames(kind, {{}, u(from), scope}, {{}, u(to), scope},
                                              path("hsk/slkm.edb"), &error))
          << error.toStdString();
      ASSERT_TRUE(change.commit());
    }
    platform::db::close_all_tables();
    EXPECT_EQ(core::formula_renames_committed(kind, {{}, u(from), scope}, {{}, u(to), scope}), QString());
  }
  static void fill(AccountingSettingsWindow* w, const QString& code, const QString& contact) {
    w->编辑框15->setText(code);
    w->编辑框17->setText(u("中山路1号"));
    w->编辑框19->setText(contact);
    w->编辑框25->setText(u("6222") + code);
  }
};

// The same unit under 应收账款 and 应付账款 keeps a record of its own under each,
// and choosing it under either subject shows that subject's.
TEST_F(PartnerInformationTest, AUnitUnderTwoSubjectsShowsItsOwnRecordUnderEach) {
  AccountingSettingsWindow* w = open_window();
  ASSERT_TRUE(w->列表框12->findItems(u("应付账款"), Qt::MatchExactly).size() == 1);
  choose(w, "应收账款", "星光");
  EXPECT_EQ(boxes(w), QStringList(10, QString()));
  fill(w, u("K01"), u("张三"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  choose(w, "应付账款", "星光");
  EXPECT_EQ(boxes(w), QStringList(10, QString()));  // the customer's record is not the supplier's
  fill(w, u("G01"), u("李四"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("保存完成")}));

  choose(w, "应收账款", "星光");
  EXPECT_EQ(boxes(w).value(0), u("K01"));
  EXPECT_EQ(boxes(w).value(3), u("张三"));
  choose(w, "应付账款", "星光");
  EXPECT_EQ(boxes(w).value(0), u("G01"));
  EXPECT_EQ(boxes(w).value(9), u("6222G01"));
  choose(w, "应收账款", "明月");
  EXPECT_EQ(boxes(w), QStringList(10, QString()));
}

TEST_F(PartnerInformationTest, SavingAPairAgainAsksAndCancelKeepsTheFirstValues) {
  AccountingSettingsWindow* w = open_window();
  choose(w, "应收账款", "明月");
  fill(w, u("K02"), u("王五"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  const std::optional<PartnerRecord> first = find_partner_record(u("应收账款"), u("明月"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->value(0), u("应收账款"));
  EXPECT_EQ(first->value(2), u("明月"));
  EXPECT_EQ(first->value(5), u("王五"));

  fill(w, u("K03"), u("赵六"));
  script_.press_on(kPartnerExistsQuestion, MessageAnswer::kCancel);
  w->按钮16->click();
  EXPECT_EQ(find_partner_record(u("应收账款"), u("明月")), first);

  script_.press_on(kPartnerExistsQuestion, MessageAnswer::kOk).press(MessageAnswer::kOk);
  w->按钮16->click();
  EXPECT_EQ(find_partner_record(u("应收账款"), u("明月"))->value(5), u("赵六"));
  EXPECT_EQ(script_.shown_texts(),
            (QStringList{u("保存完成"), kPartnerExistsQuestion, kPartnerExistsQuestion, u("修改完成")}));
  // Still one record for the pair.
  Table table(path("hsk/dwxx.edb"), state.table_password);
  EXPECT_EQ(table.count(), 1);
}

// The page listed 明月 under 应收账款 and the user typed his details; the customer
// window then renamed him (the chart's detail keeps its record, the name moves on).
// Saved with 保存 or by leaving him for another unit, the typing goes under the
// name the chart holds now, which the list then shows: nothing under the old name,
// nothing typed lost, no choosing the subject again. 星光's detail deleted instead:
// refused naming the pair, nothing written, the typing still in its boxes.
TEST_F(PartnerInformationTest, AUnitRenamedSinceTheListWasShownTakesTheTypingUnderItsNameOfNow) {
  const struct {
    const char* unit;
    const char* renamed_to;  // none: deleted
    bool by_leaving;         // saved by the question on leaving for another unit
  } cases[] = {{"明月", "明月商行", false}, {"明月", "明月商行", true}, {"星光", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + (c.by_leaving ? " leaving" : " 保存"));
    AccountingSettingsWindow* w = open_window();
    choose(w, "应收账款", c.unit);
    w->编辑框15->setFocus();
    tessaro_test::type_text(w->编辑框15, u("K05"));
    w->编辑框19->setFocus();
    tessaro_test::type_text(w->编辑框19, u("钱七"));
    if (c.renamed_to) {
      rename_unit(core::RecordKind::kCustomer, "应收账款", c.unit, c.renamed_to);
    } else {
      Table details(path("hsk/slkm.edb"), state.table_password);
      ASSERT_TRUE(details.remove(platform::db::eq(u("总账科目"), u("应收账款")) &&
                                 platform::db::eq(u("明细科目"), u(c.unit))));
    }
    platform::db::close_all_tables();
    if (!c.renamed_to) {
      script_.press_on(kPartnerUnitGoneMessage.arg(u("应收账款\\") + u(c.unit)), MessageAnswer::kOk);
      QTest::mouseClick(w->按钮16, Qt::LeftButton);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_FALSE(find_partner_record(u("应收账款"), u(c.unit)).has_value());
      EXPECT_EQ(w->编辑框19->text(), u("钱七"));
      w->force_close();
      continue;
    }
    const QString other = w->列表框13->item(0)->text() == u(c.unit) ? w->列表框13->item(1)->text()
                                                                      : w->列表框13->item(0)->text();
    if (c.by_leaving) {
      script_.press_on(platform::ui::pending_typing_question(u("往来单位信息")), MessageAnswer::kSave);
      script_.press_on(u("保存完成"), MessageAnswer::kOk);
      pick(w->列表框13, other);
      EXPECT_EQ(w->列表框13->currentItem()->text(), other);
    } else {
      script_.press_on(u("保存完成"), MessageAnswer::kOk);
      QTest::mouseClick(w->按钮16, Qt::LeftButton);
      EXPECT_EQ(w->列表框13->currentItem()->text(), u(c.renamed_to));
    }
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_FALSE(find_partner_record(u("应收账款"), u(c.unit)).has_value());
    const PartnerRecord saved = find_partner_record(u("应收账款"), u(c.renamed_to)).value_or(PartnerRecord{});
    EXPECT_EQ(saved.value(1), u("K05"));
    EXPECT_EQ(saved.value(5), u("钱七"));
    EXPECT_EQ(w->列表框13->findItems(u(c.renamed_to), Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(w->列表框13->findItems(u(c.unit), Qt::MatchExactly).isEmpty());
    w->force_close();
    {
      // The next case starts from the chart as the fixture made it.
      Table details(path("hsk/slkm.edb"), state.table_password);
      ASSERT_TRUE(details.replace(platform::db::eq(u("明细科目"), u(c.renamed_to)), u("明细科目"), u(c.unit)));
      Table information(path("hsk/dwxx.edb"), state.table_password);
      ASSERT_TRUE(information.remove(platform::db::eq(u("单位名称"), u(c.renamed_to))));
    }
    platform::db::close_all_tables();
  }
}

// The page listed 星光 under 应付账款, the chart's last detail, and the user typed
// his details; the supplier window then deleted him and added 新源, whose detail
// the chart stores in the place 星光's had. The typing is 星光's: refused naming
// him, nothing under 新源, the typing still in its boxes. A detail the customer
// window renames is followed.
TEST_F(PartnerInformationTest, TypingForAUnitDeletedSinceIsNeverSavedUnderAUnitAddedInItsPlace) {
  AccountingSettingsWindow* w = open_window();
  choose(w, "应付账款", "星光");
  w->编辑框15->setFocus();
  tessaro_test::type_text(w->编辑框15, u("G09"));
  w->编辑框19->setFocus();
  tessaro_test::type_text(w->编辑框19, u("孙八"));
  {
    Table details(path("hsk/slkm.edb"), state.table_password);
    ASSERT_TRUE(details.remove(platform::db::eq(u("总账科目"), u("应付账款")) &&
                               platform::db::eq(u("明细科目"), u("星光"))));
    ASSERT_TRUE(details.append({0, 0, u("应付账款"), u("新源"), 0, u("真")}));
  }
  platform::db::close_all_tables();
  script_.press_on(kPartnerUnitGoneMessage.arg(u("应付账款\\星光")), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_FALSE(find_partner_record(u("应付账款"), u("新源")).has_value());
  EXPECT_FALSE(find_partner_record(u("应付账款"), u("星光")).has_value());
  EXPECT_EQ(w->编辑框19->text(), u("孙八"));
  w->force_close();

  // 明月 renamed by the customer window.
  w = open_window();
  choose(w, "应收账款", "明月");
  w->编辑框19->setFocus();
  tessaro_test::type_text(w->编辑框19, u("周九"));
  rename_unit(core::RecordKind::kCustomer, "应收账款", "明月", "明月商行");
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(find_partner_record(u("应收账款"), u("明月商行")).value_or(PartnerRecord{}).value(5), u("周九"));
  w->force_close();
}

// The supplier window renames 星光, the chart's very last detail, while the page
// lists him and the user types his details: they go under his new name. Then an
// import rebuilds the chart with 华联 in 明月's place, so that 明月's record is
// 华联's now, the last one as it was: the typing is 明月's, refused as gone,
// nothing under 华联, the typing still in its boxes.
TEST_F(PartnerInformationTest, TheUnitIsJudgedByItsRecordAndByTheRenamesHeard) {
  AccountingSettingsWindow* w = open_window();
  choose(w, "应付账款", "星光");
  w->编辑框19->setFocus();
  tessaro_test::type_text(w->编辑框19, u("孙八"));
  rename_unit(core::RecordKind::kSupplier, "应付账款", "星光", "星光商贸");
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(find_partner_record(u("应付账款"), u("星光商贸")).value_or(PartnerRecord{}).value(5), u("孙八"));
  EXPECT_EQ(w->列表框13->currentItem()->text(), u("星光商贸"));

  choose(w, "应收账款", "明月");
  w->编辑框19->setFocus();
  tessaro_test::type_text(w->编辑框19, u("周九"));
  {
    // What the import does to the chart: every record taken out and the source's added.
    Table details(path("hsk/slkm.edb"), state.table_password);
    QList<QVariantList> rows;
    ASSERT_TRUE(details.for_each({}, [&](const platform::db::Record& r) {
      QVariantList row;
      for (int i = 1; i <= 6; ++i) row << r.value(i);
      if (row[3].toString() == u("明月")) row[3] = u("华联");
      rows << row;
      return true;
    }));
    ASSERT_TRUE(details.zap());
    for (const QVariantList& row : rows) ASSERT_TRUE(details.append(row));
  }
  platform::db::close_all_tables();
  script_.press_on(kPartnerUnitGoneMessage.arg(u("应收账款\\明月")), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_FALSE(find_partner_record(u("应收账款"), u("华联")).has_value());
  EXPECT_FALSE(find_partner_record(u("应收账款"), u("明月")).has_value());
  EXPECT_EQ(w->编辑框19->text(), u("周九"));
  w->force_close();
}

// A value longer than its field holds is refused naming its box, for a new
// record and for one rewritten, and nothing is written; never "保存失败" alone,
// which tells the user neither which box nor why.
TEST_F(PartnerInformationTest, AValueTooLongForItsFieldIsRefusedNamingItsBox) {
  AccountingSettingsWindow* w = open_window();
  choose(w, "应收账款", "明月");
  w->编辑框17->setText(QString(41, QChar(0x8DEF)));  // 82 bytes, the address holds 80
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  EXPECT_EQ(script_.shown_texts().value(0), u("单位地址太长，最多80个字母或数字（40个汉字）"));
  EXPECT_FALSE(find_partner_record(u("应收账款"), u("明月")));

  fill(w, u("K02"), u("王五"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  ASSERT_TRUE(find_partner_record(u("应收账款"), u("明月")));
  w->编辑框21->setText(QString(21, u'9'));  // the contact's mobile holds 20
  // Refused before the question whether to change the record.
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  EXPECT_EQ(script_.shown_texts().value(script_.shown_texts().size() - 1), u("联系人手机太长，最多20个字母或数字（10个汉字）"));
  EXPECT_FALSE(script_.shown_texts().contains(kPartnerExistsQuestion));
  EXPECT_EQ(find_partner_record(u("应收账款"), u("明月"))->value(7), QString());
}

// Each query: its refusal, or what the boxes show after it.
TEST_F(PartnerInformationTest, QueriesByOneOrTwoFields) {
  AccountingSettingsWindow* w = open_window();
  choose(w, "应收账款", "星光");
  fill(w, u("K01"), u("张三"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  choose(w, "应付账款", "星光");
  fill(w, u("G01"), u("张三"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  choose(w, "应收账款", "明月");  // empty boxes

  struct Case {
    const char* first_field;
    const char* first_value;
    const char* second_field;
    const char* second_value;
    const char* notice;  // "" when found
    const char* shown_code;
  };
  const Case cases[] = {
      {"", "星光", "", "", "请选择查询条件", ""},
      {"单位名称", "", "", "", "请填写查询内容", ""},
      {"单位名称", "星光", "联系人", "", "请填写第二个查询内容", ""},
      {"单位名称", "星", "", "", "信息不存在", ""},
      {"单位名称", "星光", "", "", "", "K01"},
      {"单位名称", "星光", "单位编码", "G01", "", "G01"},
      {"联系人", "张三", "单位编码", "G02", "信息不存在", "G01"},  // boxes keep what they showed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    w->组合框1->setCurrentIndex(w->组合框1->findText(u(c.first_field)));
    w->编辑框26->setText(u(c.first_value));
    w->组合框2->setCurrentIndex(w->组合框2->findText(u(c.second_field)));
    w->编辑框27->setText(u(c.second_value));
    const size_t before = script_.shown().size();
    if (*c.notice) script_.press(MessageAnswer::kOk);
    w->按钮17->click();
    const QStringList shown = script_.shown_texts().mid(static_cast<int>(before));
    EXPECT_EQ(shown, *c.notice ? QStringList{u(c.notice)} : QStringList{});
    EXPECT_EQ(w->编辑框15->text(), u(c.shown_code));
  }
  // The query changes neither list's choice.
  EXPECT_EQ(w->列表框13->currentItem()->text(), u("明月"));
}

// A query shows the record found and leaves both lists as they were. 保存 then
// stores the boxes only under the pair they were read from: with another unit
// chosen (another name, or the same name under another subject) it is refused
// naming both, nothing written, the typing still in its boxes; with the found
// record's own pair chosen it is that record's save. Typed and clicked as a user
// does, the message boxes answered.
TEST_F(PartnerInformationTest, ASaveAfterAQueryNeverFilesOneUnitsDetailsUnderAnother) {
  const struct {
    const char* subject;  // chosen in the lists
    const char* unit;
    bool refused;
  } cases[] = {{"应收账款", "明月", true}, {"应收账款", "星光", true}, {"应付账款", "星光", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + "\\" + c.unit);
    AccountingSettingsWindow* w = open_window();
    choose(w, "应收账款", "星光");
    fill(w, u("K01"), u("张三"));
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(w->按钮16, Qt::LeftButton);
    choose(w, "应付账款", "星光");
    fill(w, u("G01"), u("李四"));
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(w->按钮16, Qt::LeftButton);
    const std::optional<PartnerRecord> chosen_before = find_partner_record(u(c.subject), u(c.unit));

    choose(w, c.subject, c.unit);
    w->组合框1->setCurrentIndex(w->组合框1->findText(u("单位名称")));
    w->编辑框26->setFocus();
    tessaro_test::type_text(w->编辑框26, u("星光"));
    w->组合框2->setCurrentIndex(w->组合框2->findText(u("单位编码")));
    w->编辑框27->setFocus();
    tessaro_test::type_text(w->编辑框27, u("G01"));
    QTest::mouseClick(w->按钮17, Qt::LeftButton);
    ASSERT_EQ(w->编辑框15->text(), u("G01"));
    ASSERT_EQ(w->列表框13->currentItem()->text(), u(c.unit));
    w->编辑框19->setFocus();
    w->编辑框19->selectAll();
    tessaro_test::type_text(w->编辑框19, u("王五"));

    if (c.refused) {
      script_.press_on(kPartnerShownOtherMessage.arg(u("应付账款\\星光"), u(c.subject) + u'\\' + u(c.unit)),
                       MessageAnswer::kOk);
    } else {
      script_.press_on(kPartnerExistsQuestion, MessageAnswer::kOk)
          .press_on(u("修改完成"), MessageAnswer::kOk);
    }
    QTest::mouseClick(w->按钮16, Qt::LeftButton);
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    const PartnerRecord found = find_partner_record(u("应付账款"), u("星光")).value_or(PartnerRecord{});
    EXPECT_EQ(found.value(5), c.refused ? u("李四") : u("王五"));
    if (c.refused) {
      EXPECT_EQ(find_partner_record(u(c.subject), u(c.unit)), chosen_before);
      EXPECT_EQ(w->编辑框19->text(), u("王五"));
      EXPECT_EQ(w->列表框13->currentItem()->text(), u(c.unit));
    }
    w->force_close();
    {
      Table information(path("hsk/dwxx.edb"), state.table_password);
      ASSERT_TRUE(information.remove(platform::db::where([](const platform::db::Record&) { return true; })));
    }
    platform::db::close_all_tables();
  }
}

// Query values typed with blanks around them (the input method's full-width blank
// too) find what the plain value finds, also a value a box stored with a blank; a
// value of blanks only is no content. Typed key by key into the boxes.
TEST_F(PartnerInformationTest, BlanksAroundATypedQueryValueAreNoPartOfIt) {
  AccountingSettingsWindow* w = open_window();
  choose(w, "应收账款", "星光");
  fill(w, u("K01"), u("张三"));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  choose(w, "应付账款", "星光");
  fill(w, u("G01"), u("李四 "));
  script_.press(MessageAnswer::kOk);
  w->按钮16->click();
  choose(w, "应收账款", "明月");

  struct Case {
    const char* first_field;
    const char* first_typed;
    const char* second_field;
    const char* second_typed;
    const char* notice;      // "" when found
    const char* shown_code;  // 单位编码 shown after the query
  };
  const Case cases[] = {
      {"单位名称", "   ", "", "", "请填写查询内容", ""},
      {"单位名称", "\u3000", "", "", "请填写查询内容", ""},
      {"单位名称", " 星光", "", "", "", "K01"},
      {"单位编码", "G01\u3000", "", "", "", "G01"},
      {"单位名称", "\u3000星光 ", "单位编码", " K01", "", "K01"},
      {"单位名称", "星光", "联系人", " \u3000", "请填写第二个查询内容", "K01"},
      {"联系人", "李四", "", "", "", "G01"},
      {"单位编码", "\u3000K01\u3000", "联系人", "张三 ", "", "K01"},
      {"单位名称", "星 光", "", "", "信息不存在", "K01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first_typed) + "|" + c.second_typed);
    w->组合框1->setCurrentIndex(w->组合框1->findText(u(c.first_field)));
    w->组合框2->setCurrentIndex(w->组合框2->findText(u(c.second_field)));
    for (const auto& [box, typed] : {std::pair{w->编辑框26, c.first_typed}, {w->编辑框27, c.second_typed}}) {
      box->clear();
      box->setFocus();
      tessaro_test::type_text(box, u(typed));
    }
    const size_t before = script_.shown().size();
    if (*c.notice) script_.press(MessageAnswer::kOk);
    QTest::mouseClick(w->按钮17, Qt::LeftButton);
    const QStringList shown = script_.shown_texts().mid(static_cast<int>(before));
    EXPECT_EQ(shown, *c.notice ? QStringList{u(c.notice)} : QStringList{});
    EXPECT_EQ(w->编辑框15->text(), u(c.shown_code));
  }
}

TEST_F(PartnerInformationTest, WithoutThePageRightInModeOneNothingIsChangedOrFound) {
  AccountingSettingsWindow* w = open_window(1, {u("科目设置")});
  ASSERT_EQ(settings_rights_at_opening().may_edit_partner_information, 0);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  pick(w->列表框12, u("应收账款"));
  EXPECT_EQ(w->列表框13->count(), 0);
  w->按钮16->click();
  w->组合框1->setCurrentIndex(0);
  w->编辑框26->setText(u("K01"));
  w->按钮17->click();
  EXPECT_EQ(script_.shown_texts(), QStringList(3, kNoPartnerRightMessage));
  EXPECT_FALSE(QFile::exists(path("hsk/dwxx.edb")));
}

}  // namespace
