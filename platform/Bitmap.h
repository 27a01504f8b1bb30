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

/** A picture loaded from a Windows bitmap (.bmp) file. */
class TBitmap : public TPersistent
{
    VCL_DECLARE_CLASS()

public:
    TBitmap() = default;

    /** Reads a Windows bitmap file; a relative path is taken against the current directory.
     *  Raises EInvalidGraphic (missing, unreadable, damaged, not a bitmap, or absurdly large)
     *  and then leaves the picture as it was. */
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

/** True when `path` names an existing regular file. */
bool FileExists(const QString& path);

} // namespace vcl
