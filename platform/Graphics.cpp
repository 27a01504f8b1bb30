// SPDX-License-Identifier: MIT
#include "Graphics.h"

#include <QGuiApplication>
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
bool isArialBlack(const QString& name)
{
    return name.compare(QLatin1String("arial black"), Qt::CaseInsensitive) == 0;
}

/** The installed free faces that stand for the Windows sans-serif faces, best first. Given as a
 *  family list, Qt picks the first installed one when the font is first drawn or measured, so no
 *  window has to wait for the font database while it is built. */
const QStringList& freeSansFaces()
{
    static const QStringList faces{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    return faces;
}

bool isWindowsSans(const QString& name)
{
    return name.compare(QLatin1String("arial"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("ms sans serif"), Qt::CaseInsensitive) == 0
        || isArialBlack(name);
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
    QFont f;
    if (isWindowsSans(m_name))
        f.setFamilies(freeSansFaces());
    else
        f.setFamily(m_name);
    if (m_height > 0)
        f.setPixelSize(m_height);
    f.setBold(m_style & fsBold);
    if (isArialBlack(m_name))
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
