// SPDX-License-Identifier: MIT
#include "Bitmap.h"

#include "DateTime.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>
#include <QStyle>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace vcl
{

VCL_DEFINE_CLASS(TBitmap, TPersistent, NoProperties)

namespace
{

constexpr qint64 FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 SmallestInfoHeaderSize = 16; // the shortest OS/2 2.x variant
constexpr quint32 LargestInfoHeaderSize = 1024; // far beyond any known version; anything more is damage
// Refused before any decoding: 64 Mi pixels is already 256 MiB as 32-bit colour.
constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;
constexpr int DecoderAllocationLimitMiB = 512;

enum Compression : quint32 { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
qint32 i32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw EInvalidGraphic(path + QStringLiteral(": ") + reason);
}

/** What a bitmap's headers say, as far as its reading needs. */
struct BitmapHeader
{
    quint32 infoSize = 0;
    quint32 pixelOffset = 0; // where the pixel rows start in the file
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false; // rows stored from the top (a negative height)
    quint16 planes = 1;
    quint16 bitCount = 0;
    quint32 compression = BiRgb;
    quint32 coloursUsed = 0;
    qint32 dotsPerMeterX = 0;
    qint32 dotsPerMeterY = 0;
};

/** Reads and checks the file and info headers, so that a damaged or hostile file is refused while
 *  nothing larger than the headers has been read or allocated. */
BitmapHeader checkHeader(QFile& file, const QString& path)
{
    const qint64 fileSize = file.size();
    const QByteArray head = file.read(FileHeaderSize + 4);
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M')
        fail(path, QStringLiteral("not a Windows bitmap file"));
    if (head.size() < FileHeaderSize + 4)
        fail(path, QStringLiteral("the bitmap header is truncated"));

    const quint32 infoSize = u32(head, FileHeaderSize);
    const bool core = infoSize == CoreHeaderSize;
    if (!core && (infoSize < SmallestInfoHeaderSize || infoSize > LargestInfoHeaderSize))
        fail(path, QStringLiteral("unknown bitmap header (size %1)").arg(infoSize));
    if (fileSize < FileHeaderSize + qint64(infoSize))
        fail(path, QStringLiteral("the bitmap header is truncated"));

    const QByteArray info = head.mid(FileHeaderSize) + file.read(qint64(infoSize) - 4);
    if (info.size() < qsizetype(infoSize))
        fail(path, QStringLiteral("the bitmap header is truncated"));

    BitmapHeader header;
    header.infoSize = infoSize;
    header.pixelOffset = u32(head, 10);
    if (core) {
        header.width = u16(info, 4);
        header.height = u16(info, 6);
        header.planes = u16(info, 8);
        header.bitCount = u16(info, 10);
    } else {
        header.width = i32(info, 4);
        header.height = std::llabs(i32(info, 8));
        header.topDown = i32(info, 8) < 0;
        header.planes = u16(info, 12);
        header.bitCount = u16(info, 14);
        if (infoSize >= 20)
            header.compression = u32(info, 16);
        if (infoSize >= 36) {
            header.dotsPerMeterX = i32(info, 24);
            header.dotsPerMeterY = i32(info, 28);
            header.coloursUsed = u32(info, 32);
        }
    }
    const qint64 width = header.width;
    const qint64 height = header.height;
    const quint16 bitCount = header.bitCount;
    const quint32 compression = header.compression;

    if (width <= 0 || height <= 0)
        fail(path, QStringLiteral("invalid picture size %1 x %2").arg(width).arg(height));
    if (width * height > MaxPixels)
        fail(path, QStringLiteral("picture too large (%1 x %2 pixels)").arg(width).arg(height));
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        fail(path, QStringLiteral("unsupported colour depth of %1 bits").arg(bitCount));
    }

    // Uncompressed pixel rows have a known size; a file shorter than that has lost part of its picture.
    // Run-length data can be far smaller than the picture, so only the pixel limit applies to it.
    if (compression == BiRgb || compression == BiBitfields) {
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        if (fileSize < FileHeaderSize + qint64(infoSize) + rowBytes * height)
            fail(path, QStringLiteral("the picture data is truncated"));
    } else if (compression != BiRle8 && compression != BiRle4) {
        fail(path, QStringLiteral("unsupported bitmap compression %1").arg(compression));
    }
    return header;
}

/** The commonest bitmap, the shipped picture among them: 24-bit colour, uncompressed, under the
 *  plain 40-byte header. Read straight into the image Qt's decoder would give, in under half its
 *  time: every alarm's picture is decoded at start. Nothing when the file is any other kind, which
 *  Qt's decoder reads. */
std::optional<QImage> decodePlainBitmap(QFile& file, const BitmapHeader& header)
{
    constexpr quint32 InfoHeaderSize = 40;
    if (header.infoSize != InfoHeaderSize || header.planes != 1 || header.bitCount != 24 || header.compression != BiRgb
        || header.coloursUsed != 0 || header.pixelOffset < FileHeaderSize + InfoHeaderSize
        || !file.seek(header.pixelOffset))
        return std::nullopt;
    const int width = int(header.width);
    const int height = int(header.height);
    const qint64 rowBytes = (header.width * 24 + 31) / 32 * 4;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // Row by row in the file's order: no more memory than the image and one row.
    QByteArray row(rowBytes, Qt::Uninitialized);
    for (int stored = 0; stored < height; ++stored) {
        if (file.read(row.data(), rowBytes) != rowBytes)
            return std::nullopt;
        const auto* from = reinterpret_cast<const uchar*>(row.constData());
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(header.topDown ? stored : height - 1 - stored));
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[2], from[1], from[0]);
    }
    image.setDotsPerMeterX(header.dotsPerMeterX);
    image.setDotsPerMeterY(header.dotsPerMeterY);
    return image;
}

/** A Windows bitmap, checked by its header before it is decoded. */
QImage decodeBitmap(QFile& file, const QString& path)
{
    const BitmapHeader header = checkHeader(file, path);
    if (std::optional<QImage> plain = decodePlainBitmap(file, header))
        return *std::move(plain);
    if (!file.seek(0))
        fail(path, file.errorString());
    QImageReader reader(&file, "bmp");
    // The header is known to be a bitmap's: Qt's own decoder reads it, without first loading every
    // image format plugin to ask whether it recognises the file.
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(DecoderAllocationLimitMiB);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        fail(path, QStringLiteral("the bitmap cannot be read (%1)").arg(reader.errorString()));
    return image;
}

/** Any other format that Qt's image plugins read, recognised by the file's content. */
QImage decodeOtherFormat(QFile& file, const QString& path)
{
    QImageReader reader(&file);
    // Photographs are stored as the camera was held; shown upright, as every image viewer does.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(DecoderAllocationLimitMiB);
    if (!reader.canRead())
        fail(path, QStringLiteral("not a picture in any format that can be read"));
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        fail(path, QStringLiteral("picture too large (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        fail(path, QStringLiteral("the picture cannot be read (%1)").arg(reader.errorString()));
    return image;
}

/** A file that starts as a Windows bitmap is read as one, with its checks; any other by its format. */
QImage decode(QFile& file, const QString& path)
{
    if (file.peek(2) == QByteArrayLiteral("BM"))
        return decodeBitmap(file, path);
    return decodeOtherFormat(file, path);
}

} // namespace

namespace
{

/** A file as it stands on disk: the same file (device, inode) unchanged since (size, modification
 *  and status-change times). Any write or replacement gives another identity. */
struct FileIdentity
{
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modifiedNs;
    std::int64_t changedNs;

    bool operator==(const FileIdentity&) const = default;
};

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

constexpr double RecentChangeSeconds = 2;

/** A file time as the program's local date and time, to compare with the program's clock. */
TDateTime localDateTime(const timespec& t)
{
    static const QDate epoch(1899, 12, 30);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000);
    return double(epoch.daysTo(local.date())) + double(local.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

/** Pictures decoded before, by the file they came from. Many alarms show the same picture: each
 *  distinct file is decoded once and its image shared (QImage is implicitly shared), and a file
 *  changed on disk since is read afresh, as without the cache. */
class DecodedPictures
{
public:
    const QImage* find(const FileIdentity& id) const
    {
        for (const Entry& e : m_entries)
            if (e.id == id)
                return &e.image;
        return nullptr;
    }

    void add(const FileIdentity& id, const QImage& image, const timespec& changed)
    {
        // A file's times are kept only to a clock tick: one written again within that tick could
        // keep its identity. A file changed this recently is decoded afresh each time instead.
        if (vcl::Now() - localDateTime(changed) < RecentChangeSeconds / 86400.0)
            return;
        // Images that nothing but the cache holds any more are let go, so that a picture no alarm
        // shows is not kept for the rest of the run.
        std::erase_if(m_entries, [](const Entry& e) { return e.image.isDetached(); });
        m_entries.push_back({id, image});
    }

private:
    struct Entry
    {
        FileIdentity id;
        QImage image;
    };
    std::vector<Entry> m_entries;
};

DecodedPictures& decodedPictures()
{
    static DecodedPictures pictures;
    return pictures;
}

} // namespace

void TBitmap::LoadFromFile(const QString& path)
{
    if (path.isEmpty())
        throw EInvalidGraphic(QStringLiteral("No picture file was named"));
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        fail(path, QStringLiteral("file not found"));
    // Directories, pipes and devices are refused before they are opened: reading them could block.
    if (!S_ISREG(status.st_mode))
        fail(path, QStringLiteral("not a regular file"));
    const FileIdentity id{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                          nanoseconds(status.st_ctim)};
    if (const QImage* decoded = decodedPictures().find(id)) {
        m_image = *decoded;
        return;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QImage image = decode(file, path);
    decodedPictures().add(id, image, status.st_ctim);
    m_image = std::move(image);
}

void TBitmap::Assign(const TBitmap& other)
{
    m_image = other.m_image;
}

void TBitmap::Clear()
{
    m_image = QImage();
}

QString PictureFileFilter(const QString& bitmapEntry)
{
    QStringList patterns{QStringLiteral("*.bmp")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern))
            patterns << pattern;
    }
    return QStringLiteral("Pictures|") + patterns.join(u';') + u'|' + bitmapEntry;
}

namespace
{
/** Appends `value` as QPixmap::load writes numbers into its cache keys: each byte in memory order,
 *  low digit first. */
template <typename T>
void appendKeyHex(QString& key, T value)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        key += QChar(digits[bytes[i] & 0xf]);
        key += QChar(digits[bytes[i] >> 4]);
    }
}

/** The key under which QPixmap::load caches the picture in `path`. */
QString pixmapCacheKey(const QString& path)
{
    const QFileInfo info(path);
    QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath();
    appendKeyHex<uint>(key, static_cast<uint>(info.lastModified().toSecsSinceEpoch()));
    appendKeyHex<quint64>(key, static_cast<quint64>(info.size()));
    appendKeyHex<uint>(key, 0); // a pixmap, not a bitmap
    return key;
}
} // namespace

void PreloadStylePictures()
{
    const QStyle* style = QApplication::style();
    if (!style || style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // The Fusion style's group box frame, drawn in the clock window. Should the key ever differ from
    // Qt's, the style reads the picture itself as before.
    const QString frame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    QImageReader reader(frame, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        QPixmapCache::insert(pixmapCacheKey(frame), QPixmap::fromImage(image));
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace vcl
