#pragma once

// The shipped sample data in a fresh program directory and the documents module
// opened over it for one family.

#include <QApplication>
#include <QDate>
#include <QStringList>

#include "core/shared/settings_ini.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_window.h"
#include "documents/editor/documents_state.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace documents_test {

class DocumentDataTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    documents::documents.reset();
    // A settings file without the keys: every reader takes its default.
    set_setting("其他", "占位", "1");
  }
  void TearDown() override {
    documents::documents.reset();
    ProgramDirTest::TearDown();
  }

  core::Session session() const {
    core::Session c;
    c.table_password = platform::settings::table_password();
    c.settings_password = platform::settings::settings_password();
    c.settings_name = QStringLiteral("vmd");
    c.goods_folder = path("spk");
    c.sales_folder = path("xsk");
    c.purchase_folder = path("cgk");
    c.books_folder = path("hsk");
    c.customer_folder = path("khk");
    c.supplier_folder = path("gyk");
    c.staff_folder = path("rsk");
    c.commission_folder = path("tck");
    c.jgk_folder = path("jgk");
    c.operator_name = QStringLiteral("管理员");
    return c;
  }
  void set_setting(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), platform::settings::settings_password(),
                                         QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value)));
  }
  // Opens the family's documents as the window does, without the window.
  documents::Notices open(core::DocumentFamily family, QDate date = QDate(2026, 3, 10)) {
    documents::set_document_context(documents::documents, session(), {family, true});
    documents::Notices notices;
    EXPECT_TRUE(documents::open_document_state(documents::documents, date, &notices));
    return notices;
  }
  // The row (1-based) of a customer in the lookup.
  int customer_row(const QString& name) const {
    for (int i = 0; i < documents::documents.customer_rows.size(); ++i)
      if (documents::documents.customer_rows[i].value(0) == name) return i + 1;
    return 0;
  }
};

// The documents module's state, which the routines under test work on.
inline documents::DocumentsState& state() { return documents::documents; }

// The document window shown, or nullptr.
inline documents::DocumentWindow* visible_document_window() {
  documents::DocumentWindow* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<documents::DocumentWindow*>(w); d && d->isVisible()) shown = d;
  }
  return shown;
}

// A fixture whose tests open document windows: every window still shown is
// closed after the test, and no dialog may have come up unscripted.
template <class Base>
class DocumentWindowFixture : public Base {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<documents::DocumentWindow*>(w); d && d->isVisible()) d->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    Base::TearDown();
  }
  platform::ui::DialogScript script_;
};

inline QStringList line(const char* number, double quantity, double price, double discount, double base_cost = 0) {
  QStringList cells(documents::kLineColumns, QString());
  cells[0] = QString::fromUtf8(number);
  cells[documents::kQuantity] = QString::number(quantity);
  cells[documents::kPrice] = QString::number(price);
  cells[documents::kDiscount] = QString::number(discount);
  cells[documents::kAmount] = QString::number(documents::line_amount(quantity, price, discount));
  cells[documents::kBaseQuantity] = QString::number(quantity);
  cells[documents::kBaseCost] = QString::number(base_cost);
  return cells;
}

}  // namespace documents_test
