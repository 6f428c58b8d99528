#include "core/general_settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <vector>

#include "core/shared/general_settings_keys.h"
#include "core/shared/references.h"
#include "core/shared/settings_ini.h"
#include "core/shared/warehouse_list.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "support/case_names.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"
#include "support/typing.h"

namespace {

using core::GeneralSettingsWindow;
using platform::ui::DialogKind;
using platform::ui::DialogRecord;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
namespace keys = core::general_settings;

std::vector<DialogRecord> settings_messages(const DialogScript& script) {
  std::vector<DialogRecord> out;
  for (const DialogRecord& d : script.shown()) {
    if (d.kind == DialogKind::kMessage) out.push_back(d);
  }
  return out;
}

// Clicks a button near its left edge, where a check box or a radio button has its
// box whatever the width of its caption.
void click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// A refused or failed save leaves the page typed over: closing the window then asks,
// and these tests let the typing go.
void discard_on_leaving(DialogScript& script) {
  script.press_on(platform::ui::pending_typing_question(QStringLiteral("综合设置")), MessageAnswer::kDiscard);
}

// The messages of the saves, without the question on leaving.
std::vector<DialogRecord> save_messages(const DialogScript& script) {
  std::vector<DialogRecord> out;
  for (const DialogRecord& d : settings_messages(script)) {
    if (d.text != platform::ui::pending_typing_question(QStringLiteral("综合设置"))) out.push_back(d);
  }
  return out;
}

class GeneralSettingsWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    core::settings.reset();
    context_.table_password = platform::settings::table_password();
    context_.settings_password = platform::settings::settings_password();
    context_.settings_name = keys::kBaseName;
    context_.matrix_column_caption = "尺码";
    context_.matrix_row_caption = "颜色";
    // The shipped settings file holds the defaults; the backup folder is the shop's own.
    write(keys::kBackupFolder, path("bak"));
  }

  core::GeneralSettingsResult open(DialogScript& script, std::function<void(GeneralSettingsWindow&)> driver) {
    script.drive_modal_as<GeneralSettingsWindow>(driver);
    return core::open_general_settings(context_, {});
  }

  QString file() const { return path(keys::kFileName); }
  QString read(const keys::Key& key) const {
    return core::settings_ini_read(file(), context_.settings_password, QString::fromUtf8(key.section),
                                   QString::fromUtf8(key.key), "<none>");
  }
  void write(const keys::Key& key, const QString& value) {
    ASSERT_TRUE(core::settings_ini_write(file(), context_.settings_password, QString::fromUtf8(key.section),
                                         QString::fromUtf8(key.key), value));
  }

  // Expects exactly one message box, "完成" as the page shows it.
  static void expect_done(const DialogScript& script, const QString& title, MessageButtons buttons) {
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    const auto shown = settings_messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "完成");
    EXPECT_EQ(shown[0].title, title);
    // A box that asks (Yes/No) bears the question icon; one that only tells, the information icon.
    EXPECT_EQ(shown[0].icon, buttons == MessageButtons::kYesNo ? MessageIcon::kQuestion : MessageIcon::kInformation);
    EXPECT_EQ(shown[0].buttons, buttons);
  }

  core::Session context_;
};

TEST_F(GeneralSettingsWindowTest, WarehousePageWritesItsKeysAndShowsThemAgain) {
  DialogScript script;
  script.press_on("完成", MessageAnswer::kOk);
  open(script, [](GeneralSettingsWindow& w) {
    // The warehouse table's names and numbers, side by side; the file's defaults.
    ASSERT_EQ(w.仓库名称组合框->count(), 2);
    EXPECT_EQ(w.仓库名称组合框1->itemText(1), "南门店仓库");
    EXPECT_EQ(w.仓库编号组合框->itemText(1), "402");
    EXPECT_TRUE(w.确定仓库选择框->isChecked());
    EXPECT_EQ(w.仓库名称组合框->currentText(), "主仓库");
    EXPECT_EQ(w.仓库编号组合框->currentText(), "401");

    // Choosing a name puts its number beside it.
    w.仓库名称组合框->setCurrentIndex(1);
    emit w.仓库名称组合框->activated(1);
    EXPECT_EQ(w.仓库编号组合框->currentText(), "402");
    // Unfixing purchases empties their boxes.
    click(w.确定仓库选择框1);
    EXPECT_FALSE(w.确定仓库选择框1->isChecked());
    EXPECT_TRUE(w.仓库名称组合框1->currentText().isEmpty());
    click(w.零售设置按钮);
  });
  expect_done(script, "提示", MessageButtons::kOk);
  EXPECT_EQ(read(keys::kRetailFixedWarehouse), "是");
  EXPECT_EQ(read(keys::kRetailWarehouseName), "南门店仓库");
  EXPECT_EQ(read(keys::kRetailWarehouseCode), "402");
  EXPECT_EQ(read(keys::kPurchaseFixedWarehouse), "否");
  // An emptied box writes nothing: the shipped name stays in the file.
  EXPECT_EQ(read(keys::kPurchaseWarehouseName), "主仓库");

  DialogScript again;
  open(again, [](GeneralSettingsWindow& w) {
    EXPECT_TRUE(w.确定仓库选择框->isChecked());
    EXPECT_EQ(w.仓库名称组合框->currentText(), "南门店仓库");
    EXPECT_EQ(w.仓库编号组合框->currentText(), "402");
    EXPECT_FALSE(w.确定仓库选择框1->isChecked());
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(again));
}

// The documents show the fixed warehouse's name and move the stock of its number:
// a name and a number of two warehouses, or of none, would put the stock elsewhere
// than the document says.
TEST_F(GeneralSettingsWindowTest, AFixedWarehouseMustBeOneWarehouseOfTheTable) {
  const struct {
    const char* name;
    std::function<void(GeneralSettingsWindow&)> choose;
  } cases[] = {
      {"NumberOfAnotherWarehouse",
       [](GeneralSettingsWindow& w) {
         w.仓库名称组合框->setCurrentIndex(1);
         emit w.仓库名称组合框->activated(1);
         w.仓库编号组合框->setCurrentIndex(0);
         click(w.零售设置按钮);
       }},
      {"WarehouseThatDoesNotExist",
       [](GeneralSettingsWindow& w) {
         w.仓库名称组合框1->setEditText("东门仓库");
         w.仓库编号组合框1->setEditText("499");
         click(w.零售设置按钮);
       }},
  };
  QByteArray before;
  ASSERT_TRUE(platform::files::read_file(file(), &before));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScript script;
    discard_on_leaving(script);
    script.press(MessageAnswer::kOk);
    open(script, c.choose);
    const auto shown = save_messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("不是同一个仓库")) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].icon, MessageIcon::kWarning);
    QByteArray after;
    ASSERT_TRUE(platform::files::read_file(file(), &after));
    EXPECT_EQ(after, before);
  }
}

// A warehouse typed as people type it (blanks around the name, the number in
// full-width digits) is that warehouse: stored as the list holds it.
TEST_F(GeneralSettingsWindowTest, AFixedWarehouseTypedWithBlanksOrFullWidthDigitsIsStoredAsListed) {
  DialogScript script;
  script.press_on("完成", MessageAnswer::kOk);
  open(script, [](GeneralSettingsWindow& w) {
    const auto type_into = [](QComboBox* box, const QString& text) {
      box->setFocus();
      box->lineEdit()->selectAll();
      tessaro_test::type_keys(box->lineEdit(), text);
    };
    type_into(w.仓库名称组合框, " 南门店仓库 ");
    type_into(w.仓库编号组合框, "４０２ ");
    click(w.零售设置按钮);
  });
  expect_done(script, "提示", MessageButtons::kOk);
  EXPECT_EQ(read(keys::kRetailWarehouseName), "南门店仓库");
  EXPECT_EQ(read(keys::kRetailWarehouseCode), "402");
}

TEST_F(GeneralSettingsWindowTest, AFixedWarehouseWithoutANameWritesNothing) {
  // The sales pair and the purchase pair give the same message.
  QByteArray before;
  ASSERT_TRUE(platform::files::read_file(file(), &before));
  for (const bool purchase : {false, true}) {
    DialogScript script;
    discard_on_leaving(script);
    script.press_on("必须选择零售时出货仓库名称", MessageAnswer::kOk);
    open(script, [purchase](GeneralSettingsWindow& w) {
      QCheckBox* fixed = purchase ? w.确定仓库选择框1 : w.确定仓库选择框;
      click(fixed);  // unticks and empties the boxes
      click(fixed);  // ticked again, still no name
      ASSERT_TRUE(fixed->isChecked());
      click(w.零售设置按钮);
    });
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    const auto shown = save_messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "");
    EXPECT_EQ(shown[0].icon, MessageIcon::kNone);
    QByteArray after;
    ASSERT_TRUE(platform::files::read_file(file(), &after));
    EXPECT_EQ(after, before) << "purchase " << purchase;
  }
}

TEST_F(GeneralSettingsWindowTest, DocumentPageWritesItsKeysAndHandsTheCaptionsBack) {
  DialogScript script;
  script.press_on("仓库表格横向参数命名不能为空", MessageAnswer::kOk);
  script.press_on("完成", MessageAnswer::kOk);
  const core::GeneralSettingsResult result = open(script, [](GeneralSettingsWindow& w) {
    EXPECT_EQ(w.横向编辑框->text(), "尺码");
    EXPECT_EQ(w.单据编号方式->text(), "单据自动编号");
    EXPECT_EQ(w.选择列表框1->checked_indexes(), QList<int>{1});
    EXPECT_EQ(w.抹尾框->text(), "10000000");

    w.高级选择夹1->setCurrentIndex(1);
    // An empty caption is refused before anything is written.
    w.横向编辑框->clear();
    click(w.其他设置按钮);

    w.横向编辑框->setText("型号");
    w.纵向编辑框->setText("品种");
    click(w.直接入库选择框);
    w.抹尾框->setText("50");
    click(w.单据编号方式);
    EXPECT_EQ(w.单据编号方式->text(), "单据手工编号");
    // One default type a list: ticking one unticks the other, and the one ticked
    // cannot be unticked but by ticking another.
    w.选择列表框1->set_checked(3, true);
    EXPECT_EQ(w.选择列表框1->checked_indexes(), QList<int>{3});
    w.选择列表框1->set_checked(2, true);
    EXPECT_EQ(w.选择列表框1->checked_indexes(), QList<int>{2});
    w.选择列表框2->set_checked(0, false);
    EXPECT_EQ(w.选择列表框2->checked_indexes(), QList<int>{0});
    w.选择列表框3->set_checked(4, true);
    EXPECT_EQ(w.选择列表框3->checked_indexes(), QList<int>{4});
    click(w.其他设置按钮);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const auto shown = settings_messages(script);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "提示");
  EXPECT_EQ(shown[1].icon, MessageIcon::kInformation);

  EXPECT_EQ(read(keys::kPurchaseDirectStock), "否");
  EXPECT_EQ(read(keys::kStockInDirect), "是");
  EXPECT_EQ(read(keys::kMatrixColumnCaption), "型号");
  EXPECT_EQ(read(keys::kMatrixRowCaption), "品种");
  EXPECT_EQ(read(keys::kWriteOffLimit), "50");
  EXPECT_EQ(read(keys::kAutomaticDocumentNumbers), "假");
  EXPECT_EQ(read(keys::kDefaultSalesType), "2");
  EXPECT_EQ(read(keys::kDefaultPurchaseType), "0");
  EXPECT_EQ(read(keys::kDefaultStorageType), "4");
  EXPECT_EQ(result.matrix_column_caption, "型号");
  EXPECT_EQ(result.matrix_row_caption, "品种");

  context_.matrix_column_caption = result.matrix_column_caption;
  context_.matrix_row_caption = result.matrix_row_caption;
  DialogScript again;
  open(again, [](GeneralSettingsWindow& w) {
    EXPECT_FALSE(w.直接入库选择框->isChecked());
    EXPECT_TRUE(w.仓库开单选择框->isChecked());
    EXPECT_EQ(w.纵向编辑框->text(), "品种");
    EXPECT_EQ(w.抹尾框->text(), "50");
    EXPECT_FALSE(w.单据编号方式->isChecked());
    EXPECT_EQ(w.单据编号方式->text(), "单据手工编号");
    EXPECT_EQ(w.选择列表框1->checked_indexes(), QList<int>{2});
    EXPECT_EQ(w.选择列表框2->checked_indexes(), QList<int>{0});
    EXPECT_EQ(w.选择列表框3->checked_indexes(), QList<int>{4});
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(again));
}

// A value the settings file could not take back, or that later reads could not use,
// is refused with its own message before any key of the page is written.
struct RefusedValue {
  const char* name;
  void (*fill)(GeneralSettingsWindow&);
  const char* message;
};

void add_currency(GeneralSettingsWindow& w, const QString& name, const QString& ratio) {
  const int row = w.货币表格->append_row();
  w.货币表格->set_text(row, 0, name);
  w.货币表格->set_text(row, 1, ratio);
  click(w.其他设置按钮1);
}

const RefusedValue kRefusedValues[] = {
    {"BlankCaption",
     [](GeneralSettingsWindow& w) {
       w.横向编辑框->setText("  ");
       click(w.其他设置按钮);
     },
     "仓库表格横向参数命名不能为空"},
    {"CaptionWithEquals",
     [](GeneralSettingsWindow& w) {
       w.纵向编辑框->setText("颜=色");
       click(w.其他设置按钮);
     },
     "仓库表格纵向参数命名不能含有“=”或换行"},
    {"LimitThatIsNoNumber",
     [](GeneralSettingsWindow& w) {
       w.抹尾框->setText("十元");
       click(w.其他设置按钮);
     },
     "赠送与抹尾限额必须是不小于0的数字"},
    {"NegativeLimitOnTheCurrencyPage",
     [](GeneralSettingsWindow& w) {
       w.抹尾框->setText("-5");
       click(w.其他设置按钮1);
     },
     "赠送与抹尾限额必须是不小于0的数字"},
    // The limit is an amount of money: as typed or refused, never read as another
    // number at the checkout.
    {"LimitWithAnExponent",
     [](GeneralSettingsWindow& w) {
       w.抹尾框->setText("1e3");
       click(w.其他设置按钮);
     },
     "赠送与抹尾限额必须是不小于0的数字"},
    {"LimitThatIsInfinite",
     [](GeneralSettingsWindow& w) {
       w.抹尾框->setText("inf");
       click(w.其他设置按钮);
     },
     "赠送与抹尾限额必须是不小于0的数字"},
    {"LimitBelowTheFen",
     [](GeneralSettingsWindow& w) {
       w.抹尾框->setText("0.005");
       click(w.其他设置按钮1);
     },
     "赠送与抹尾限额最多只能有两位小数"},
    {"RatioThatIsInfinite", [](GeneralSettingsWindow& w) { add_currency(w, "美元", "inf"); },
     "兑换比例必须是大于0的数字"},
    {"CurrencyNameWithTheListBar", [](GeneralSettingsWindow& w) { add_currency(w, "美|元", "7"); },
     "货币名称不能含有“|”"},
    {"ZeroRatio", [](GeneralSettingsWindow& w) { add_currency(w, "美元", "0"); }, "兑换比例必须是大于0的数字"},
    {"RatioThatIsNoNumber", [](GeneralSettingsWindow& w) { add_currency(w, "美元", "七"); },
     "兑换比例必须是大于0的数字"},
    // A ratio that would turn every amount into nonsense is a slip of the keys.
    {"RatioAbsurdlyHigh", [](GeneralSettingsWindow& w) { add_currency(w, "美元", "1e300"); },
     "兑换比例必须在0.000001与1000000之间"},
    {"RatioAbsurdlyLow", [](GeneralSettingsWindow& w) { add_currency(w, "美元", "0.00000001"); },
     "兑换比例必须在0.000001与1000000之间"},
    {"WarehouseNameWithEquals",
     [](GeneralSettingsWindow& w) {
       w.仓库名称组合框->setEditText("主=仓");
       click(w.零售设置按钮);
     },
     "仓库名称不能含有“=”或换行"},
};

class GeneralSettingsRefusalTest : public GeneralSettingsWindowTest,
                                   public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(GeneralSettingsRefusalTest, IsRefusedBeforeAnyKeyIsWritten) {
  QByteArray before;
  ASSERT_TRUE(platform::files::read_file(file(), &before));
  DialogScript script;
  discard_on_leaving(script);
  script.press_on(QString::fromUtf8(GetParam().message), MessageAnswer::kOk);
  open(script, [](GeneralSettingsWindow& w) { GetParam().fill(w); });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const auto shown = save_messages(script);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, MessageIcon::kWarning);
  QByteArray after;
  ASSERT_TRUE(platform::files::read_file(file(), &after));
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Values, GeneralSettingsRefusalTest, ::testing::ValuesIn(kRefusedValues),
                         tessaro_test::CaseByName());

TEST_F(GeneralSettingsWindowTest, AFileThatCannotBeWrittenIsReportedAsAFailure) {
  DialogScript script;
  discard_on_leaving(script);
  script.press_on("保存失败", MessageAnswer::kOk);
  open(script, [this](GeneralSettingsWindow& w) {
    // The settings file turns into a folder after the window has read it.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkpath(file()));
    click(w.单选框2);
    click(w.其他设置按钮2);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const auto shown = save_messages(script);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, MessageIcon::kError);
}

// A disk that fills up while a page is saved: the page says the save failed, and
// the settings file keeps every byte it had (not one key of the other pages lost).
TEST_F(GeneralSettingsWindowTest, ASaveOnAFullDiskKeepsTheFileAndSaysItFailed) {
  using platform::files::WriteStep;
  const auto bytes = [this] {
    QFile f(file());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  const QByteArray before = bytes();
  for (const WriteStep step : {WriteStep::kWrite, WriteStep::kSyncFile, WriteStep::kClose}) {
    DialogScript script;
    discard_on_leaving(script);
    script.press_on("保存失败", MessageAnswer::kOk);
    open(script, [step](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(3);
      click(w.单选框3);
      const tessaro_test::WriteFailure full(step);
      click(w.其他设置按钮2);
    });
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    const auto shown = save_messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "保存失败");
    EXPECT_EQ(shown[0].icon, MessageIcon::kError);
    EXPECT_EQ(bytes(), before);
  }
  EXPECT_EQ(read(keys::kPriceMode), "1");
}

TEST_F(GeneralSettingsWindowTest, CaptionsWhoseWriteFailedAreNotTakenOn) {
  DialogScript script;
  discard_on_leaving(script);
  script.press_on("保存失败", MessageAnswer::kOk);
  const core::GeneralSettingsResult result = open(script, [this](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(1);
    w.横向编辑框->setText("型号");
    w.纵向编辑框->setText("品种");
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkpath(file()));
    click(w.其他设置按钮);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(save_messages(script).size(), 1u);
  EXPECT_EQ(result.matrix_column_caption, "尺码");
  EXPECT_EQ(result.matrix_row_caption, "颜色");
}

// The document page's keys lie in five sections of the settings file; its save
// stores them all in one save of the file, so that no failure part way can leave
// some of them stored and the others not.
TEST_F(GeneralSettingsWindowTest, APageSpanningSeveralSectionsIsStoredInOneSaveOfTheFile) {
  DialogScript script;
  script.press_on("完成", MessageAnswer::kOk);
  int saves = 0;
  open(script, [&saves](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(1);
    click(w.直接入库选择框);
    click(w.单据编号方式);
    w.横向编辑框->setText("号型");
    w.抹尾框->setText("500");
    w.选择列表框1->set_checked(2, true);
    // Every save of a file after the first fails as on a full disk.
    const tessaro_test::WriteFailure after_the_first(platform::files::WriteStep::kWrite, ENOSPC, 2);
    click(w.其他设置按钮);
    saves = after_the_first.reached();
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const auto shown = settings_messages(script);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "完成");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(read(keys::kPurchaseDirectStock), "否");
  EXPECT_EQ(read(keys::kAutomaticDocumentNumbers), "假");
  EXPECT_EQ(read(keys::kMatrixColumnCaption), "号型");
  EXPECT_EQ(read(keys::kWriteOffLimit), "500");
  EXPECT_EQ(read(keys::kDefaultSalesType), "2");
}

TEST_F(GeneralSettingsWindowTest, CurrencyPageWritesTheRowsInOrder) {
  DialogScript script;
  script.press_on("完成", MessageAnswer::kYes);
  open(script, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(2);
    platform::ui::Grid& g = *w.货币表格;
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(g.text(0, 0), "货币名称");
    EXPECT_EQ(g.text(0, 1), "兑换比例");
    EXPECT_EQ(g.text(1, 0), "元");
    EXPECT_EQ(g.text(1, 1), "1");
    click(w.按钮9);
    click(w.按钮9);
    ASSERT_EQ(g.row_count(), 4);
    g.set_text(2, 0, "港币");
    g.set_text(2, 1, "0.9");
    g.set_text(3, 0, "美元");
    g.set_text(3, 1, "7.1");
    // The current row goes, and the row now at its place becomes current.
    g.set_current_cell(2, 1);
    click(w.按钮11);
    EXPECT_EQ(g.row_count(), 3);
    EXPECT_EQ(g.current_row(), 2);
    EXPECT_EQ(g.current_column(), 0);
    click(w.其他设置按钮1);
  });
  expect_done(script, "提示", MessageButtons::kYesNo);
  EXPECT_EQ(read(keys::kCurrencyNames), "元|美元");
  EXPECT_EQ(read(keys::kCurrencyRatios), "1|7.1");
  EXPECT_EQ(read(keys::kWriteOffLimit), "10000000");

  DialogScript again;
  open(again, [](GeneralSettingsWindow& w) {
    ASSERT_EQ(w.货币表格->row_count(), 3);
    EXPECT_EQ(w.货币表格->text(2, 0), "美元");
    EXPECT_EQ(w.货币表格->text(2, 1), "7.1");
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(again));
}

// A ratio is compared as a number by every reader that looks for the base
// currency: it is stored in its one plain form, whatever form it was typed in.
TEST_F(GeneralSettingsWindowTest, CurrencyRatiosAreStoredInTheirPlainForm) {
  const std::pair<const char*, const char*> typed[] = {{"1.0", "1"}, {" 1", "1"}, {"1e0", "1"}, {"7.10", "7.1"}};
  for (const auto& [ratio, stored] : typed) {
    SCOPED_TRACE(ratio);
    DialogScript script;
    script.press_on("完成", MessageAnswer::kYes);
    open(script, [ratio = ratio](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(2);
      w.货币表格->set_text(1, 1, QString::fromUtf8(ratio));
      click(w.其他设置按钮1);
    });
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(read(keys::kCurrencyRatios), QString::fromUtf8(stored));
  }
}

// Only what the user typed is judged. A limit an older program stored with three
// decimals, and a ratio below the range, pass as stored when another setting of
// their page changes; typed as people type them ("１００" from a Chinese input
// method, "7,100"), the limit and a ratio are stored in their plain form.
TEST_F(GeneralSettingsWindowTest, StoredFormsPassAndTypedFormsAreStoredPlain) {
  write(keys::kWriteOffLimit, "10.125");
  write(keys::kCurrencyNames, "元|旧币");
  write(keys::kCurrencyRatios, "1|0.0000001");
  const auto type_keys = [](QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    tessaro_test::type_keys(box, text);
  };
  {
    DialogScript script;
    script.press_on("完成", MessageAnswer::kOk);
    open(script, [&](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(1);
      type_keys(w.横向编辑框, "型号");
      click(w.其他设置按钮);
    });
    expect_done(script, "提示", MessageButtons::kOk);
    EXPECT_EQ(read(keys::kMatrixColumnCaption), "型号");
    EXPECT_EQ(read(keys::kWriteOffLimit), "10.125");
  }
  {
    DialogScript script;
    script.press_on("完成", MessageAnswer::kYes);
    open(script, [&](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(2);
      w.货币表格->set_text(1, 0, "人民币");
      click(w.其他设置按钮1);
    });
    expect_done(script, "提示", MessageButtons::kYesNo);
    EXPECT_EQ(read(keys::kCurrencyNames), "人民币|旧币");
    EXPECT_EQ(read(keys::kCurrencyRatios), "1|0.0000001");
    EXPECT_EQ(read(keys::kWriteOffLimit), "10.125");
  }
  {
    DialogScript script;
    script.press_on("完成", MessageAnswer::kOk);
    open(script, [&](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(1);
      type_keys(w.抹尾框, "１００");
      click(w.其他设置按钮);
    });
    expect_done(script, "提示", MessageButtons::kOk);
    EXPECT_EQ(read(keys::kWriteOffLimit), "100");
  }
  {
    DialogScript script;
    script.press_on("完成", MessageAnswer::kYes);
    open(script, [&](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(2);
      w.货币表格->set_text(2, 1, "７.１");
      type_keys(w.抹尾框, "1,000");
      click(w.其他设置按钮1);
    });
    expect_done(script, "提示", MessageButtons::kYesNo);
    EXPECT_EQ(read(keys::kCurrencyRatios), "1|7.1");
    EXPECT_EQ(read(keys::kWriteOffLimit), "1000");
  }
}

// The checkout compares the limit as a number. Typed in a form a number box lets
// through ("1.", ".5", "-0", "007"), it is stored in its one plain form; stored so by
// an older version, it passes as stored when the user changes another box of the
// page it is shown on.
TEST_F(GeneralSettingsWindowTest, ALimitOfAnOddFormIsStoredPlainWhenTypedAndKeptWhenLeft) {
  const auto type_over = [](QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    tessaro_test::type_keys(box, text);
  };
  const std::pair<const char*, const char*> typed[] = {
      {"1.", "1"}, {".5", "0.5"}, {"-0", "0"}, {"007", "7"}, {"0.50", "0.5"}};
  for (const auto& [limit, stored] : typed) {
    SCOPED_TRACE(limit);
    DialogScript script;
    script.press_on("完成", MessageAnswer::kOk);
    open(script, [&, limit = limit](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(1);
      type_over(w.抹尾框, QString::fromUtf8(limit));
      click(w.其他设置按钮);
    });
    expect_done(script, "提示", MessageButtons::kOk);
    EXPECT_EQ(read(keys::kWriteOffLimit), QString::fromUtf8(stored));
  }
  for (const char* limit : {"1.", ".5", "-0"}) {
    SCOPED_TRACE(limit);
    write(keys::kWriteOffLimit, QString::fromUtf8(limit));
    DialogScript documents;
    documents.press_on("完成", MessageAnswer::kOk);
    open(documents, [&](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(1);
      EXPECT_EQ(w.抹尾框->text(), QString::fromUtf8(limit));
      type_over(w.横向编辑框, "型号");
      click(w.其他设置按钮);
    });
    expect_done(documents, "提示", MessageButtons::kOk);
    EXPECT_EQ(read(keys::kWriteOffLimit), QString::fromUtf8(limit));
    DialogScript currencies;
    currencies.press_on("完成", MessageAnswer::kYes);
    open(currencies, [](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(2);
      w.货币表格->set_text(1, 0, "人民币");
      click(w.其他设置按钮1);
    });
    expect_done(currencies, "提示", MessageButtons::kYesNo);
    EXPECT_EQ(read(keys::kCurrencyNames), "人民币");
    EXPECT_EQ(read(keys::kWriteOffLimit), QString::fromUtf8(limit));
    write(keys::kCurrencyNames, "元");
  }
}

// Ratios left as shown are written back as stored, whatever their form: a save of
// the limit alone writes no ratio, so another window's ratio saved meanwhile neither
// refuses it nor is written over.
TEST_F(GeneralSettingsWindowTest, RatiosLeftAsShownStayAsStoredAndRefuseNoSaveOfTheLimit) {
  write(keys::kCurrencyNames, "元|美元|港币");
  write(keys::kCurrencyRatios, "1.00|7.10|0.9");
  DialogScript script;
  script.press_on("完成", MessageAnswer::kYes);
  open(script, [&](GeneralSettingsWindow& w) {
    // Another settings window saves the third ratio while this one is open.
    write(keys::kCurrencyRatios, "1.00|7.10|0.95");
    w.高级选择夹1->setCurrentIndex(1);
    w.抹尾框->setFocus();
    w.抹尾框->selectAll();
    tessaro_test::type_keys(w.抹尾框, "500");
    w.高级选择夹1->setCurrentIndex(2);
    click(w.其他设置按钮1);
  });
  expect_done(script, "提示", MessageButtons::kYesNo);
  EXPECT_EQ(read(keys::kWriteOffLimit), "500");
  EXPECT_EQ(read(keys::kCurrencyRatios), "1.00|7.10|0.95");
}

// A row deleted above others moves them up: they are still the rows as stored, and
// their stored forms (a ratio below today's least, a base "1.0") pass as stored.
TEST_F(GeneralSettingsWindowTest, RowsMovedUpByADeletePassAsStored) {
  write(keys::kCurrencyNames, "元|美元|旧币");
  write(keys::kCurrencyRatios, "1.0|7.2|0.0000001");
  DialogScript script;
  script.press_on("完成", MessageAnswer::kYes);
  open(script, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(2);
    platform::ui::Grid& g = *w.货币表格;
    ASSERT_EQ(g.row_count(), 4);
    g.set_current_cell(2, 0);
    click(w.按钮11);
    ASSERT_EQ(g.row_count(), 3);
    click(w.其他设置按钮1);
  });
  expect_done(script, "提示", MessageButtons::kYesNo);
  EXPECT_EQ(read(keys::kCurrencyNames), "元|旧币");
  // Left as shown, each stays as stored: the readers take "1.0" as the base.
  EXPECT_EQ(read(keys::kCurrencyRatios), "1.0|0.0000001");

  // A row typed as a copy of another, ratio and all, is no row as stored.
  DialogScript copy;
  discard_on_leaving(copy);
  copy.press_on(QStringLiteral("货币名称“旧币”已经存在，请换一个名称"), MessageAnswer::kOk);
  open(copy, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(2);
    click(w.按钮9);
    w.货币表格->set_text(3, 0, "旧币");
    w.货币表格->set_text(3, 1, "0.0000001");
    click(w.其他设置按钮1);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(copy));
  EXPECT_EQ(read(keys::kCurrencyNames), "元|旧币");
}

// The currencies are one list: a row typed with another row's name (blanks at the
// ends aside) is refused, nothing written; the list is joined by "|", and the map
// of references reads each name of it, and carries a rename into it, by that bar.
// `text` typed key by key into the cell's editor, then Enter.
void type_currency_cell(platform::ui::Grid& g, int row, int column, const QString& text) {
  ASSERT_TRUE(g.open_editor(row, column));
  auto* line = qobject_cast<QLineEdit*>(g.active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  tessaro_test::type_keys(line, text);
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// A currency name typed with blanks around it is stored without them, as the rows
// are compared; a name an older version stored with blanks passes as stored, also
// typed back without them while its ratio changes (no rename).
TEST_F(GeneralSettingsWindowTest, CurrencyNamesTypedWithBlanksAroundThemAreStoredWithout) {
  write(keys::kCurrencyNames, "元| 美元 |港币");
  write(keys::kCurrencyRatios, "1|7.1|0.9");
  DialogScript script;
  script.press_on("完成", MessageAnswer::kYes);
  open(script, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(2);
    platform::ui::Grid& g = *w.货币表格;
    const auto type_cell = [&g](int row, int column, const QString& text) { type_currency_cell(g, row, column, text); };
    type_cell(1, 0, QStringLiteral("人民币　"));
    type_cell(2, 0, QStringLiteral("美元"));
    type_cell(2, 1, QStringLiteral("7.2"));
    type_cell(3, 0, QStringLiteral("港币 "));
    type_cell(3, 1, QStringLiteral("0.92"));
    click(w.按钮9);
    ASSERT_EQ(g.row_count(), 5);
    type_cell(4, 0, QStringLiteral(" 欧元 "));
    type_cell(4, 1, QStringLiteral("7.8"));
    click(w.其他设置按钮1);
  });
  expect_done(script, "提示", MessageButtons::kYesNo);
  EXPECT_EQ(read(keys::kCurrencyNames), "人民币| 美元 |港币|欧元");
  EXPECT_EQ(read(keys::kCurrencyRatios), "1|7.2|0.92|7.8");
}

// A currency renamed keeps its ratio as stored, whatever its form: only the name
// was typed (a ratio an older version stored below today's least was re-judged and
// refused the rename).
TEST_F(GeneralSettingsWindowTest, ARenamedCurrencyKeepsItsRatioAsStored) {
  write(keys::kCurrencyNames, "元|旧币");
  write(keys::kCurrencyRatios, "1.0|0.0000001");
  DialogScript script;
  script.press_on("完成", MessageAnswer::kYes);
  open(script, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(2);
    type_currency_cell(*w.货币表格, 1, 0, QStringLiteral("人民币"));
    type_currency_cell(*w.货币表格, 2, 0, QStringLiteral("老币"));
    click(w.其他设置按钮1);
  });
  expect_done(script, "提示", MessageButtons::kYesNo);
  EXPECT_EQ(read(keys::kCurrencyNames), "人民币|老币");
  EXPECT_EQ(read(keys::kCurrencyRatios), "1.0|0.0000001");
}

TEST_F(GeneralSettingsWindowTest, ACurrencyNamedTwiceIsRefusedAndTheMapReadsTheListByItsBar) {
  write(keys::kCurrencyNames, "元|美元");
  write(keys::kCurrencyRatios, "1|7.1");
  for (const char* typed : {"美元", " 美元 ", "元"}) {
    SCOPED_TRACE(typed);
    DialogScript script;
    discard_on_leaving(script);
    const QString shown = QStringLiteral("货币名称“%1”已经存在，请换一个名称").arg(QString::fromUtf8(typed).trimmed());
    script.press_on(shown, MessageAnswer::kOk);
    open(script, [typed = typed](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(2);
      click(w.按钮9);
      w.货币表格->set_text(3, 0, QString::fromUtf8(typed));
      w.货币表格->set_text(3, 1, "6.8");
      click(w.其他设置按钮1);
    });
    const std::vector<DialogRecord> messages = save_messages(script);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, shown);
    EXPECT_EQ(read(keys::kCurrencyNames), "元|美元");
    EXPECT_EQ(read(keys::kCurrencyRatios), "1|7.1");
  }
  const core::ReferencePasswords passwords{context_.table_password, context_.settings_password};
  EXPECT_EQ(core::holders_naming(core::RecordKind::kCurrency, {{}, "美元", {}}, passwords), QStringList{"常规设置"});
  EXPECT_TRUE(core::holders_naming(core::RecordKind::kCurrency, {{}, "港币", {}}, passwords).isEmpty());
  const QList<core::SettingsRename> renames =
      core::settings_renames(core::RecordKind::kCurrency, {{}, "美元", {}}, {{}, "美金", {}}, passwords.settings);
  ASSERT_EQ(renames.size(), 1);
  EXPECT_EQ(renames[0].value, "元|美金");
  EXPECT_TRUE(core::name_separators(core::RecordKind::kCurrency).contains("|"));
}

TEST_F(GeneralSettingsWindowTest, CurrencyPageWithoutRowsStoresTheBaseCurrency) {
  write(keys::kCurrencyNames, "元|美元");
  write(keys::kCurrencyRatios, "1|7.1");
  DialogScript script;
  script.press_on("完成", MessageAnswer::kYes);
  open(script, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(2);
    for (int i = 0; i < 2; ++i) {
      w.货币表格->set_current_cell(1, 0);
      click(w.按钮11);
    }
    ASSERT_EQ(w.货币表格->row_count(), 1);
    click(w.其他设置按钮1);
  });
  expect_done(script, "提示", MessageButtons::kYesNo);
  EXPECT_EQ(read(keys::kCurrencyNames), "元");
  EXPECT_EQ(read(keys::kCurrencyRatios), "1");
}

TEST_F(GeneralSettingsWindowTest, PricePageWritesTheTickedMode) {
  DialogScript script;
  script.press_on("完成", MessageAnswer::kOk);
  open(script, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(3);
    EXPECT_TRUE(w.单选框1->isChecked());
    click(w.单选框3);
    click(w.其他设置按钮2);
  });
  expect_done(script, "", MessageButtons::kOk);
  EXPECT_EQ(read(keys::kPriceMode), "3");

  DialogScript again;
  open(again, [](GeneralSettingsWindow& w) {
    EXPECT_FALSE(w.单选框1->isChecked());
    EXPECT_TRUE(w.单选框3->isChecked());
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(again));
}

TEST_F(GeneralSettingsWindowTest, AnUnknownPriceModeTicksNoRadioAndIsNotSavedOver) {
  write(keys::kPriceMode, "4");
  DialogScript script;
  script.press_on("请选择销售价格模式", MessageAnswer::kOk);
  open(script, [](GeneralSettingsWindow& w) {
    EXPECT_FALSE(w.单选框1->isChecked());
    EXPECT_FALSE(w.单选框2->isChecked());
    EXPECT_FALSE(w.单选框3->isChecked());
    w.高级选择夹1->setCurrentIndex(3);
    click(w.其他设置按钮2);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(settings_messages(script).size(), 1u);
  EXPECT_EQ(read(keys::kPriceMode), "4");
}

// Two settings windows open side by side: a page's save writes the keys its user
// changed onto the file as it is now, so a key the other window saved meanwhile
// stays; a key both changed is refused in the later one, nothing written.
TEST_F(GeneralSettingsWindowTest, APageSaveKeepsWhatAnotherSettingsWindowSavedMeanwhile) {
  const struct {
    const char* what;
    std::function<void(GeneralSettingsWindow&)> first;   // saved while the second is open
    std::function<void(GeneralSettingsWindow&)> second;  // then saved
    QString refusal;                                     // of the second; empty: saved
    QString limit, caption, mode;                        // stored after both
  } cases[] = {
      {"another key of the page",
       [](GeneralSettingsWindow& w) {
         w.抹尾框->setText("500");
         click(w.其他设置按钮);
       },
       [](GeneralSettingsWindow& w) {
         w.横向编辑框->setText("号型");
         click(w.其他设置按钮);
       },
       QString(), "500", "号型", "1"},
      {"a key of another page",
       [](GeneralSettingsWindow& w) {
         w.抹尾框->setText("300");
         click(w.其他设置按钮1);
       },
       [](GeneralSettingsWindow& w) {
         w.横向编辑框->setText("号型");
         click(w.其他设置按钮);
       },
       QString(), "300", "号型", "1"},
      {"the same key",
       [](GeneralSettingsWindow& w) {
         w.抹尾框->setText("500");
         click(w.其他设置按钮);
       },
       [](GeneralSettingsWindow& w) {
         w.抹尾框->setText("800");
         w.横向编辑框->setText("号型");
         click(w.其他设置按钮);
       },
       core::kSettingsChangedMessage, "500", "尺码", "1"},
      {"the price mode",
       [](GeneralSettingsWindow& w) {
         click(w.单选框2);
         click(w.其他设置按钮2);
       },
       [](GeneralSettingsWindow& w) {
         click(w.单选框3);
         click(w.其他设置按钮2);
       },
       core::kSettingsChangedMessage, "10000000", "尺码", "2"},
  };
  for (const auto& c : cases) {
    write(keys::kWriteOffLimit, "10000000");
    write(keys::kMatrixColumnCaption, "尺码");
    write(keys::kPriceMode, "1");
    core::settings.reset();
    core::settings.table_password = context_.table_password;
    core::settings.settings_base_name = context_.settings_name;
    core::settings.settings_password = context_.settings_password;
    core::settings.matrix_column_caption = context_.matrix_column_caption;
    core::settings.matrix_row_caption = context_.matrix_row_caption;
    GeneralSettingsWindow first;
    GeneralSettingsWindow second;
    first.show();
    second.show();
    {
      DialogScript script;
      script.press(MessageAnswer::kOk);
      c.first(first);
      ASSERT_EQ(settings_messages(script).size(), 1u) << c.what;
      EXPECT_EQ(settings_messages(script)[0].text, "完成") << c.what;
    }
    QByteArray before;
    ASSERT_TRUE(platform::files::read_file(file(), &before));
    DialogScript script;
    script.press(MessageAnswer::kOk);
    c.second(second);
    ASSERT_EQ(settings_messages(script).size(), 1u) << c.what;
    EXPECT_EQ(settings_messages(script)[0].text, c.refusal.isEmpty() ? QString("完成") : c.refusal) << c.what;
    if (!c.refusal.isEmpty()) {
      QByteArray after;
      ASSERT_TRUE(platform::files::read_file(file(), &after));
      EXPECT_EQ(after, before) << c.what;
    }
    EXPECT_EQ(read(keys::kWriteOffLimit), c.limit) << c.what;
    EXPECT_EQ(read(keys::kMatrixColumnCaption), c.caption) << c.what;
    EXPECT_EQ(read(keys::kPriceMode), c.mode) << c.what;
    // A saved page shows what is stored, the other window's keys included.
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(second.抹尾框->text(), c.limit) << c.what;
    }
  }
}

}  // namespace

namespace {

// Types into a currency cell as people do: its editor opened, the text key by key,
// and left without Enter (the window's closing takes it).
void type_currency_cell(platform::ui::Grid* grid, int row, int column, const QString& text) {
  QApplication::processEvents();
  grid->set_current_cell(row, column);
  ASSERT_TRUE(grid->open_editor(row, column));
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  tessaro_test::type_keys(line, text);
}

}  // namespace

// Closing with pages typed over and not saved asks once: 取消 stays with the
// typing, 保存 stores each page typed over (its own message each), 不保存 lets it
// go. A page saved, or nothing typed, closes without a word.
TEST_F(GeneralSettingsWindowTest, ClosingWithPagesTypedAndNotSavedAsks) {
  const QString question = platform::ui::pending_typing_question(QStringLiteral("综合设置"));
  const QString limit_before = read(keys::kWriteOffLimit);
  const QString ratios_before = read(keys::kCurrencyRatios);
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    DialogScript script;
    script.press_on(question, answer);
    if (answer == MessageAnswer::kCancel) script.press_on(question, MessageAnswer::kDiscard);
    if (answer == MessageAnswer::kSave) script.press_on("完成", MessageAnswer::kOk).press_on("完成", MessageAnswer::kYes);
    open(script, [answer](GeneralSettingsWindow& w) {
      w.高级选择夹1->setCurrentIndex(1);
      w.抹尾框->setFocus();
      w.抹尾框->selectAll();
      tessaro_test::type_text(w.抹尾框, QStringLiteral("500"));
      w.高级选择夹1->setCurrentIndex(2);
      type_currency_cell(w.货币表格, 1, 1, QStringLiteral("1.0"));
      if (answer != MessageAnswer::kCancel) return;
      w.close();
      QApplication::processEvents();
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(w.抹尾框->text(), "500");
    });
    const bool saved = answer == MessageAnswer::kSave;
    EXPECT_EQ(read(keys::kWriteOffLimit), saved ? QStringLiteral("500") : limit_before);
    // The currency page saved after the limit's own: the ratio typed "1.0" stored plain.
    EXPECT_EQ(read(keys::kCurrencyRatios), ratios_before);
    EXPECT_EQ(script.shown_texts().count(question), answer == MessageAnswer::kCancel ? 2 : 1);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  DialogScript quiet;
  quiet.press_on("完成", MessageAnswer::kOk);
  open(quiet, [](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(3);
    click(w.单选框2);
    click(w.其他设置按钮2);
  });
  EXPECT_EQ(read(keys::kPriceMode), "2");
  EXPECT_EQ(quiet.shown_texts(), QStringList({"综合设置", "完成"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(quiet));
}

// Saving from the question on closing checks every page typed over before any is
// written: one refused keeps the window and stores nothing of the others (no
// "完成" before the refusal); 不保存 then lets all of it go.
TEST_F(GeneralSettingsWindowTest, APageRefusedOnClosingLeavesTheOtherPagesUnwritten) {
  const QString question = platform::ui::pending_typing_question(QStringLiteral("综合设置"));
  const QString caption_before = read(keys::kMatrixColumnCaption);
  const QString ratios_before = read(keys::kCurrencyRatios);
  DialogScript script;
  script.press_on(question, MessageAnswer::kSave).press(MessageAnswer::kOk).press_on(question, MessageAnswer::kDiscard);
  open(script, [&](GeneralSettingsWindow& w) {
    w.高级选择夹1->setCurrentIndex(1);
    w.横向编辑框->setFocus();
    w.横向编辑框->selectAll();
    tessaro_test::type_text(w.横向编辑框, QStringLiteral("型号"));
    w.高级选择夹1->setCurrentIndex(2);
    type_currency_cell(w.货币表格, 1, 1, QStringLiteral("0"));
    w.close();
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.横向编辑框->text(), "型号");
    EXPECT_EQ(read(keys::kMatrixColumnCaption), caption_before);
    EXPECT_EQ(read(keys::kCurrencyRatios), ratios_before);
  });
  EXPECT_EQ(read(keys::kMatrixColumnCaption), caption_before);
  EXPECT_EQ(read(keys::kCurrencyRatios), ratios_before);
  QStringList shown = script.shown_texts();
  shown.removeAll(QStringLiteral("综合设置"));  // the window itself
  EXPECT_EQ(shown, QStringList({question, QStringLiteral("兑换比例必须是大于0的数字"), question}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A warehouse renamed in the warehouse list while the window is open (the rename
// carries the fixed warehouse's key): a save of the warehouse page that changes
// only the purchase side is not refused for the sales name it showed and the user
// left, and that name is stored as the rename left it.
TEST_F(GeneralSettingsWindowTest, AWarehouseRenamedElsewhereDoesNotBlockASaveThatLeftIt) {
  DialogScript script;
  script.press_on("完成", MessageAnswer::kOk);
  open(script, [this](GeneralSettingsWindow& w) {
    EXPECT_EQ(w.仓库名称组合框->currentText(), "主仓库");
    {
      platform::db::Table warehouses(path("spk/cksz.edb"), context_.table_password);
      warehouses.first();
      ASSERT_TRUE(warehouses.find(platform::db::eq(core::kFieldWarehouseName, QStringLiteral("主仓库"))));
      ASSERT_TRUE(warehouses.set(core::kFieldWarehouseName, QStringLiteral("总仓库")));
      ASSERT_TRUE(warehouses.commit());
    }
    platform::db::close_all_tables();
    write(keys::kRetailWarehouseName, "总仓库");
    write(keys::kPurchaseWarehouseName, "总仓库");
    click(w.确定仓库选择框1);  // purchases no longer fixed
    click(w.零售设置按钮);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const auto shown = save_messages(script);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "完成");
  EXPECT_EQ(read(keys::kRetailWarehouseName), "总仓库");
  EXPECT_EQ(read(keys::kRetailWarehouseCode), "401");
  EXPECT_EQ(read(keys::kPurchaseFixedWarehouse), "否");
}

// A warehouse chosen with the keys from the list the window read before another
// window renamed it is that warehouse: stored under its name of now. One deleted
// since, its number given to a new warehouse, is refused as deleted, never taken
// for the new one; nothing is written.
struct ChosenWarehouseCase {
  const char* name;
  bool deleted;  // else renamed
};

class ChosenWarehouseTest : public GeneralSettingsWindowTest,
                            public ::testing::WithParamInterface<ChosenWarehouseCase> {};

TEST_P(ChosenWarehouseTest, IsTakenByItsRecordAsItIsNow) {
  const bool deleted = GetParam().deleted;
  QByteArray before;
  ASSERT_TRUE(platform::files::read_file(file(), &before));
  DialogScript script;
  script.press(MessageAnswer::kOk);
  discard_on_leaving(script);
  open(script, [&](GeneralSettingsWindow& w) {
    {
      platform::db::Table warehouses(path("spk/cksz.edb"), context_.table_password);
      warehouses.first();
      ASSERT_TRUE(warehouses.find(platform::db::eq(core::kFieldWarehouseName, QStringLiteral("南门店仓库"))));
      if (deleted) {
        ASSERT_TRUE(warehouses.remove());
        ASSERT_TRUE(warehouses.append({402, QStringLiteral("东门店仓库"), QString()}));
      } else {
        ASSERT_TRUE(warehouses.set(core::kFieldWarehouseName, QStringLiteral("南店仓库")));
      }
      ASSERT_TRUE(warehouses.commit());
    }
    platform::db::close_all_tables();
    // The purchase side's next warehouse in the list: Down over the closed box.
    w.仓库名称组合框1->setFocus();
    QTest::keyClick(w.仓库名称组合框1, Qt::Key_Down);
    ASSERT_EQ(w.仓库名称组合框1->currentText(), "南门店仓库");
    ASSERT_EQ(w.仓库编号组合框1->currentText(), "402");
    click(w.零售设置按钮);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const auto shown = save_messages(script);
  ASSERT_EQ(shown.size(), 1u);
  if (deleted) {
    EXPECT_EQ(shown[0].text, core::kChosenWarehouseGoneMessage.arg(QStringLiteral("南门店仓库")));
    EXPECT_EQ(shown[0].icon, MessageIcon::kWarning);
    QByteArray after;
    ASSERT_TRUE(platform::files::read_file(file(), &after));
    EXPECT_EQ(after, before);
  } else {
    EXPECT_EQ(shown[0].text, "完成");
    EXPECT_EQ(read(keys::kPurchaseWarehouseName), "南店仓库");
    EXPECT_EQ(read(keys::kPurchaseWarehouseCode), "402");
  }
}

const ChosenWarehouseCase kChosenWarehouseCases[] = {{"RenamedSince", false},
                                                     {"DeletedSinceAndItsNumberGivenAgain", true}};
INSTANTIATE_TEST_SUITE_P(Elsewhere, ChosenWarehouseTest, ::testing::ValuesIn(kChosenWarehouseCases),
                         tessaro_test::CaseByName());
