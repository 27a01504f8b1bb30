// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

/** Where the clock windows of the user's other running programs are (each started with another
 *  preferences file), so that a new one opens beside them rather than on top. Each program keeps
 *  its window's outer frame in a small file beside its single-instance lock; a file counts only
 *  while the lock beside it is held, so one left by a program that was killed is passed over. */
class WindowPlaces
{
public:
    /** `lockPath`: this program's single-instance lock; empty when there is none, and then nothing
     *  is read or written. */
    explicit WindowPlaces(const QString& lockPath);
    /** Takes this program's place away. */
    ~WindowPlaces();
    WindowPlaces(const WindowPlaces&) = delete;
    WindowPlaces& operator=(const WindowPlaces&) = delete;

    /** The frames of the other programs' windows. */
    QList<QRect> others() const;
    /** Tells the others where this program's window is. */
    void publish(const QRect& frame);
    /** Where a window that wants `frame` goes, on `screen`, and tells the others so; one start at a
     *  time, so that two programs started together do not both take the same place. */
    QRect claim(const QRect& frame, const QRect& screen);
    /** The same, for a window whose outer frame the window manager has still to tell: `frame` and
     *  `screen` are asked only when another program's window is there to be kept clear of (asking
     *  can wait for the window manager), and until the window publishes its frame the others are
     *  told `near`, its place with its inner size. */
    QRect claim(const QRect& near, const std::function<QRect()>& frame, const std::function<QRect()>& screen);

    QString placePath() const { return m_placePath; }

private:
    QString m_folder;
    QString m_placePath;
};

/** `wanted` when no frame of `taken` lies on it (nearer than half its size each way); otherwise the
 *  first free place on `screen` a whole window's height below it, then above it, then a column
 *  aside; `wanted` itself when the screen has no free place. */
QRect FreePlace(const QRect& wanted, const QList<QRect>& taken, const QRect& screen);
