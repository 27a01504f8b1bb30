// SPDX-License-Identifier: MIT
#include "Graphics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <cmath>

namespace vcl
{

VCL_DEFINE_CLASS(TFont, TPersistent, NoProperties)

int ScreenPixelsPerInch()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    }
    return 96;
}

namespace
{
struct FaceOnLinux
{
    QString family;
    bool black = false;
};

/** The installed free face that stands for a Windows face name, looked up once per name: one
 *  family for all the windows' faces also spares Qt a fallback search per family. */
FaceOnLinux faceFor(const QString& name)
{
    static QHash<QString, FaceOnLinux> cache;
    const QString key = name.toLower();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    FaceOnLinux face{name, false};
    const bool windowsSans = key == QLatin1String("arial") || key == QLatin1String("ms sans serif")
        || key == QLatin1String("arial black");
    if (windowsSans && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // families() lists what is installed; hasFamily() would run fontconfig's alias rules each time.
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"}) {
            if (installed.contains(QString::fromLatin1(candidate), Qt::CaseInsensitive)) {
                face.family = QString::fromLatin1(candidate);
                break;
            }
        }
        face.black = key == QLatin1String("arial black");
    }
    cache.insert(key, face);
    return face;
}
} // namespace

TFont::TFont() = default;

void TFont::SetName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    changed();
}

void TFont::SetHeight(int pixels)
{
    if (pixels == m_height)
        return;
    m_height = pixels;
    changed();
}

int TFont::Size() const
{
    return static_cast<int>(std::lround(m_height * 72.0 / ScreenPixelsPerInch()));
}

void TFont::SetSize(int points)
{
    SetHeight(static_cast<int>(std::lround(points * ScreenPixelsPerInch() / 72.0)));
}

void TFont::SetStyle(TFontStyles style)
{
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (style == m_style)
        return;
    m_style = style;
    changed();
}

void TFont::Assign(const TFont& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_height = other.m_height;
    m_style = other.m_style;
    changed();
}

QFont TFont::ToQFont() const
{
    const FaceOnLinux face = faceFor(m_name);
    QFont f(face.family);
    if (m_height > 0)
        f.setPixelSize(m_height);
    f.setBold(m_style & fsBold);
    if (face.black)
        f.setWeight(QFont::Black);
    f.setItalic(m_style & fsItalic);
    f.setUnderline(m_style & fsUnderline);
    f.setStrikeOut(m_style & fsStrikeOut);
    return f;
}

void TFont::changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace vcl
