/*
 * Moves pictures between the program and Qt's clipboard through QMimeData, which holds byte arrays
 * keyed by MIME type. Writing offers two such arrays in one step. The readers each fetch the
 * current contents afresh and keep nothing between calls, so two calls in a row may see different
 * data.
 */
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>

namespace {

constexpr const char* PNG_TYPE = "image/png";

// Copies the bytes, so the caller's span need only last for the call.
QByteArray byteArray(std::span<const BYTE> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<BYTE> byteVector(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    return std::vector<BYTE>(data, data + bytes.size());
}

const QMimeData* contents() {
    return QGuiApplication::clipboard()->mimeData();
}

// The clipboard's types that hold an image in a file format ("image/bmp", "image/jpeg", ...).
QStringList imageTypes(const QMimeData& data) {
    return data.formats().filter(QRegularExpression("^image/"));
}

// Offers Qt's reader of each image the clipboard holds in a file format to use until it takes
// one; Qt converts these to an image itself on some platforms only, and never one past its
// allocation limit.
template <typename Use> void readFileFormatImage(const QMimeData& data, Use use) {
    for (const QString& type : imageTypes(data)) {
        QByteArray bytes = data.data(type);
        // The buffer reads bytes in place and the reader reads the buffer, so use must not keep
        // the reader after it returns.
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        if (use(reader))
            return;
    }
}

} // namespace

void setClipboardEntry(const std::string& mimeType, std::span<const BYTE> bytes,
                       std::span<const BYTE> png) {
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mimeType), byteArray(bytes));
    // QMimeData keeps one array per type: were mimeType itself "image/png", png would replace
    // bytes.
    data->setData(PNG_TYPE, byteArray(png));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

bool clipboardHoldsImage(const std::string& mimeType) {
    const QMimeData* data = contents();
    // Checks the offered types without decoding, so true does not promise that clipboardImagePng
    // gives a PNG.
    return data && (data->hasFormat(QString::fromStdString(mimeType)) ||
                    !imageTypes(*data).isEmpty() || data->hasImage());
}

std::optional<std::vector<BYTE>> clipboardBytes(const std::string& mimeType) {
    const QMimeData* data = contents();
    const QString type = QString::fromStdString(mimeType);
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    return byteVector(data->data(type));
}

std::vector<BYTE> clipboardImagePng() {
    const QMimeData* data = contents();
    if (!data)
        return {};
    // Passed on undecoded, which spares a second encoding.
    if (data->hasFormat(PNG_TYPE))
        return byteVector(data->data(PNG_TYPE));
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        readFileFormatImage(*data, [&image](QImageReader& reader) { return reader.read(&image); });
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return byteVector(png);
}

std::optional<CSize> clipboardImageSize() {
    const QMimeData* data = contents();
    std::optional<CSize> size;
    if (data)
        readFileFormatImage(*data, [&size](QImageReader& reader) {
            // An unreadable size is invalid and leaves size empty, so the loop goes on: after a
            // failed "image/bmp", a 640 by 480 "image/jpeg" gives CSize(640, 480).
            if (const QSize read = reader.size(); read.isValid())
                size = CSize(read.width(), read.height());
            return size.has_value();
        });
    return size;
}
