// cspz.ini, the program folder's settings of the stock print and the size-detail
// titles: any file reads as the stock print's choices, each list as long as its
// window's list; the choices stored back (whole, or as one user's edits over the
// file as it stands) read back as stored. The input also as a size class's titles
// value: always five titles, and titles the window may store read back as stored.
#include "fuzz_support.h"
#include "goods/size_details.h"
#include "goods/stock_print.h"

namespace {

void check_stock_print(const QString& file, int warehouses, uint8_t flips) {
  using goods::StockPrintOptions;
  const StockPrintOptions read = goods::read_stock_print_options(file, warehouses);
  FUZZ_CHECK(read.contents.size() == 6 && read.methods.size() == 2 && read.warehouses.size() == warehouses);

  // One user's ticks turned over what was read: stored as edits, they land.
  StockPrintOptions typed = read;
  if (flips & 1) typed.contents[flips % 6] = !typed.contents[flips % 6];
  if (flips & 2) typed.methods[0] = !typed.methods[0];
  if ((flips & 4) && warehouses > 0) {
    const int at = flips % warehouses;
    typed.warehouses[at] = !typed.warehouses[at];
  }
  if (flips & 8) typed.portrait = !typed.portrait;
  const platform::settings::SectionSave edits = goods::save_stock_print_edits(
      file, goods::WarehousePlaces::same(warehouses), read, read, typed, QStringLiteral("refused"));
  FUZZ_CHECK(!edits.refused);
  if (edits.ok) {
    const StockPrintOptions back = goods::read_stock_print_options(file, warehouses);
    FUZZ_CHECK(back.contents == typed.contents && back.methods == typed.methods &&
               back.warehouses == typed.warehouses && back.portrait == typed.portrait);
  }
  // Stored whole, the choices read back the same.
  if (goods::save_stock_print_options(file, typed)) {
    const StockPrintOptions back = goods::read_stock_print_options(file, warehouses);
    FUZZ_CHECK(back.contents == typed.contents && back.methods == typed.methods &&
               back.warehouses == typed.warehouses && back.portrait == typed.portrait);
  }
}

void check_detail_titles(const QString& value) {
  const QStringList titles = goods::split_detail_titles(value);
  FUZZ_CHECK(titles.size() == 5);
  if (goods::detail_titles_refusal(QStringLiteral("M"), titles).isEmpty())
    FUZZ_CHECK(goods::split_detail_titles(goods::join_detail_titles(titles)) == titles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int warehouses = data[0] % 40;
  const uint8_t flips = data[1];
  const QByteArray bytes = fuzz::bytes(data + 2, size - 2);
  check_stock_print(fuzz::scratch_file(bytes, "cspz.ini"), warehouses, flips);
  check_detail_titles(fuzz::text(data + 2, size - 2));
  return 0;
}
