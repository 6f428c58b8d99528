// The enciphered settings file: any bytes in its place either open as lines or
// are refused; lines saved read back whole.
#include "fuzz_support.h"
#include "platform/settings/encrypted_file.h"

using platform::settings::EncryptedFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString password = QStringLiteral("fuzz");
  if (size > 0 && data[0] == 'P') {
    // "P" then plain text: saved as lines, read back the same.
    const QStringList lines = fuzz::text(data + 1, size - 1).split(QLatin1Char('\n'));
    const QString path = fuzz::scratch_file(QByteArray(), "plain.ini");
    QFile::remove(path);
    EncryptedFile out;
    FUZZ_CHECK(out.open(path, password, EncryptedFile::Mode::kReadWrite));
    QStringList stored;
    for (const QString& line : lines) {
      if (out.append_line(line)) stored << line;
    }
    FUZZ_CHECK(out.save());
    EncryptedFile in;
    FUZZ_CHECK(in.open(path, password, EncryptedFile::Mode::kRead));
    // Lines are read back as the settings text reads them: a trailing empty
    // line ends the one before it.
    QStringList expected = stored;
    while (!expected.isEmpty() && expected.last().isEmpty()) expected.removeLast();
    QStringList got = in.lines();
    while (!got.isEmpty() && got.last().isEmpty()) got.removeLast();
    FUZZ_CHECK(got == expected);
    return 0;
  }
  const QString path = fuzz::scratch_file(fuzz::bytes(data, size), "raw.ini");
  EncryptedFile f;
  if (f.open(path, password, EncryptedFile::Mode::kRead)) {
    for (int i = 0; i < f.line_count(); ++i) FUZZ_CHECK(f.line_at(f.position(i)) == i);
  }
  return 0;
}
