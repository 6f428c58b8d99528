// The program names only the libraries its start needs: those it loads at their
// first use (print support, minizip, the spreadsheet writer) stay out of its
// start, and the printer library lies beside it.
#include <elf.h>

#include <QFile>
#include <algorithm>

#include <gtest/gtest.h>
#include "support/build_paths.h"

namespace {

// The DT_NEEDED entries of an ELF64 executable (its headers and dynamic section
// read alone: the file is mostly debug information).
QStringList needed_libraries(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const auto read = [&file](quint64 offset, quint64 size) {
    QByteArray bytes;
    if (file.seek(qint64(offset))) bytes = file.read(qint64(size));
    return quint64(bytes.size()) == size ? bytes : QByteArray();
  };
  const QByteArray head = read(0, sizeof(Elf64_Ehdr));
  if (head.isEmpty() || !head.startsWith(ELFMAG)) return {};
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(head.constData());
  const QByteArray table = read(header->e_shoff, quint64(header->e_shnum) * sizeof(Elf64_Shdr));
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(table.constData());
  QStringList names;
  for (int i = 0; i < header->e_shnum && !table.isEmpty(); ++i) {
    if (sections[i].sh_type != SHT_DYNAMIC || sections[i].sh_link >= header->e_shnum) continue;
    const QByteArray dynamic = read(sections[i].sh_offset, sections[i].sh_size);
    const QByteArray strings = read(sections[sections[i].sh_link].sh_offset, sections[sections[i].sh_link].sh_size);
    const auto* entries = reinterpret_cast<const Elf64_Dyn*>(dynamic.constData());
    for (quint64 k = 0; k < dynamic.size() / sizeof(Elf64_Dyn) && entries[k].d_tag != DT_NULL; ++k) {
      if (entries[k].d_tag == DT_NEEDED && entries[k].d_un.d_val < quint64(strings.size()))
        names << QString::fromLatin1(strings.constData() + entries[k].d_un.d_val);
    }
  }
  return names;
}

TEST(ProgramLibrariesTest, TheStartLoadsOnlyWhatTheLoginNeeds) {
  const QStringList needed = needed_libraries(tessaro_test::app_dir() + "/tessaro");
  ASSERT_FALSE(needed.isEmpty());
  const struct {
    const char* library;
    bool named;
  } cases[] = {
      // SQLite and libsodium are linked into the program.
      {"libQt6Widgets.so", true},      {"libsqlite3.so", false},  {"libsodium.so", false},
      {"libQt6PrintSupport.so", false},
      {"libminizip.so", false},        {"libxlsxwriter.so", false},     {"libcurl.so", false},
  };
  for (const auto& c : cases) {
    const bool named = std::any_of(needed.begin(), needed.end(),
                                   [&c](const QString& name) { return name.startsWith(QLatin1String(c.library)); });
    EXPECT_EQ(named, c.named) << c.library << " in " << needed.join(' ').toStdString();
  }
  EXPECT_TRUE(QFile::exists(tessaro_test::app_dir() + "/libtessaro_printer.so"));
}

}  // namespace
