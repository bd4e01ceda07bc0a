/*
 * Exchanges pictures with the system clipboard through Qt's MIME data. A copy is offered in two
 * formats at once, and each query looks at what the clipboard holds at that moment, keeping
 * nothing between calls. A QGuiApplication must exist.
 */
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

constexpr const char* PNG_TYPE = "image/png";

// Makes a deep copy, so the caller's bytes need not outlive the call.
QByteArray byteArray(std::span<const BYTE> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<BYTE> byteVector(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    return std::vector<BYTE>(data, data + bytes.size());
}

// The clipboard owns the result and may replace it, so use it at once; it can be null.
const QMimeData* contents() {
    return QGuiApplication::clipboard()->mimeData();
}

} // namespace

void setClipboardEntry(const std::string& mimeType, std::span<const BYTE> bytes,
                       std::span<const BYTE> png) {
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mimeType), byteArray(bytes));
    data->setData(PNG_TYPE, byteArray(png));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

bool clipboardHoldsImage(const std::string& mimeType) {
    const QMimeData* data = contents();
    return data && (data->hasFormat(QString::fromStdString(mimeType)) ||
                    data->hasFormat(PNG_TYPE) || data->hasImage());
}

std::optional<std::vector<BYTE>> clipboardBytes(const std::string& mimeType) {
    const QMimeData* data = contents();
    const QString type = QString::fromStdString(mimeType);
    // Tells a missing type from one that is present with no bytes.
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    return byteVector(data->data(type));
}

std::vector<BYTE> clipboardImagePng() {
    const QMimeData* data = contents();
    if (!data)
        return {};
    // An offered PNG is passed on byte for byte; only other images are decoded and encoded again.
    if (data->hasFormat(PNG_TYPE))
        return byteVector(data->data(PNG_TYPE));
    const QImage image = qvariant_cast<QImage>(data->imageData());
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return byteVector(png);
}
