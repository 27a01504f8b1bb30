// SPDX-License-Identifier: MIT
#pragma once

#include "Classes.h"

#include <QImage>
#include <QString>

namespace vcl
{

/** Raised when a file cannot be read as a Windows bitmap. */
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

/** A picture loaded from a file: a Windows bitmap (.bmp), or any other format Qt's image plugins read. */
class TBitmap : public TPersistent
{
    VCL_DECLARE_CLASS()

public:
    TBitmap() = default;

    /** Reads a picture file; a relative path is taken against the current directory. A file that
     *  starts as a Windows bitmap is read as one, whatever its name; any other is read by the format
     *  its content shows. Raises EInvalidGraphic (missing, unreadable, damaged, in no known format,
     *  or absurdly large) and then leaves the picture as it was. */
    void LoadFromFile(const QString& path);
    void Assign(const TBitmap& other);
    void Clear();

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }

private:
    QImage m_image;
};

/** An open-file dialog filter ("Label|*.a;*.b|...") whose first entry lists every picture format
 *  LoadFromFile reads, followed by `bitmapEntry`. Asks Qt's image plugins, so it is best asked when
 *  a dialog opens rather than while the program starts. */
QString PictureFileFilter(const QString& bitmapEntry);

/** Reads the pictures that the widget style draws with ahead of it, by Qt's own decoders, into Qt's
 *  pixmap cache, where the style finds them. The style loads them by name, and a picture loaded by
 *  name is offered to every installed image format plugin, each loaded for it, as the first window
 *  paints. */
void PreloadStylePictures();

/** True when `path` names an existing regular file. */
bool FileExists(const QString& path);

} // namespace vcl
