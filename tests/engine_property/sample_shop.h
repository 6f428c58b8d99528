#pragma once

// The shop the engine properties run over: a fresh program folder with the sample
// data, the session the main window would hand the modules, and the books', cards'
// and wages' files, as the first run leaves them.

#include <QString>
#include <utility>

#include "accounting/books/voucher_table.h"
#include "accounting/reports/report_templates.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/session.h"
#include "partners/stored_value_cards.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"
#include "wages/payroll/wage_structures.h"

namespace engine_property {

struct Shop {
  QString dir;
  core::Session session;
  QString password;
  accounting::VoucherFiles books;
  partners::CardTables cards;
  wages::WageFiles wages;
  QString path(const QString& relative) const { return dir + "/" + relative; }
};

class ShopDir : public tessaro_test::ProgramDirTest {
 public:
  ShopDir() {
    SetUp();
    install_sample_data();
    shop.dir = dir_;
    shop.password = platform::settings::table_password();
    shop.books = accounting::voucher_files(shop.path("hsk"), shop.password);
    shop.cards = {shop.path("khk/khsz.edb"), shop.path("spk"), shop.books.voucher_table(), shop.password,
                  shop.books.three_column_details()};
    shop.wages = wages::wage_files(shop.path("gzk"), shop.path("hsk"), shop.path("rsk"), shop.password);
    core::Session& c = shop.session;
    c.table_password = shop.password;
    c.settings_password = platform::settings::settings_password();
    c.settings_name = QStringLiteral("vmd");
    for (auto [folder, name] : {std::pair{&c.goods_folder, "spk"}, {&c.sales_folder, "xsk"}, {&c.purchase_folder, "cgk"},
                                {&c.books_folder, "hsk"}, {&c.customer_folder, "khk"}, {&c.supplier_folder, "gyk"},
                                {&c.staff_folder, "rsk"}, {&c.commission_folder, "tck"}, {&c.jgk_folder, "jgk"}})
      *folder = shop.path(QString::fromUtf8(name));
    c.finance_documents_folder = shop.path("cwk");
    c.operator_name = QStringLiteral("管理员");
    c.matrix_row_caption = QStringLiteral("颜色");
    c.matrix_column_caption = QStringLiteral("尺码");
    // The first run makes the three-column details from cspz.ini's list.
    QStringList refused;
    QString error;
    // The statements' template; the statement check writes the income statement's terms.
    QString template_error;
    ok = accounting::write_default_report_template(shop.path("hsk/bbbj.ini"), &template_error);
    ok = ok && core::build_detail_subjects_from_ini(shop.books.three_column_details(), shop.path("cspz.ini"),
                                              shop.password, &refused, &error) &&
         refused.isEmpty();
    if (!ok) why = QStringLiteral("the sample shop could not be set up: ") + template_error + error + refused.join(u',');
  }
  ~ShopDir() override {
    platform::db::close_all_tables();
    TearDown();
  }
  void TestBody() override {}
  Shop shop;
  bool ok = true;
  QString why;  // when not ok
};

}  // namespace engine_property
