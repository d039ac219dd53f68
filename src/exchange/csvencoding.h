#pragma once
// The encodings of comma-separated files: UTF-8 (with or without a
// byte-order mark) or Windows-1252, detected from the bytes when read;
// Windows-1252 when written.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kilvara::csv {

enum class Encoding { Utf8, Utf8WithBom, Windows1252 };

// Windows-1252 <-> Unicode. Characters outside the code page become "?".
QString decodeWindows1252(QByteArrayView bytes);
QByteArray encodeWindows1252(const QString& text);
// One character in Windows-1252; "?" when the code page has none.
char windows1252(char16_t u);
// Whether the bytes are valid UTF-8 (the test of decode()).
bool isValidUtf8(QByteArrayView bytes);

// One line of a file in that encoding, as decode() decodes it within the
// whole text (the first line of a file with a byte-order mark aside).
QString decodeLine(QByteArrayView bytes, Encoding encoding);

// Detects the encoding and decodes: a UTF-8 byte-order mark, or bytes that
// are valid UTF-8, mean UTF-8; anything else is read as Windows-1252.
QString decode(const QByteArray& bytes, Encoding* detected = nullptr);

} // namespace kilvara::csv
