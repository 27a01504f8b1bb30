// SPDX-License-Identifier: MIT
#pragma once
// The few controls whose behaviour the windows need to differ from Qt's.

#include "Bitmap.h"
#include "Classes.h"
#include "DateTime.h"

#include <QAbstractSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QPainter;
class QRadioButton;

namespace vcl
{

/** The two system colours the editors switch between. */
enum TColor : int {
    clWindow, // an editable field
    clBtnFace, // a field that is switched off
};

/** Paints the widget's field background in the given system colour. */
void SetControlColor(QWidget* widget, TColor color);
TColor ControlColor(const QWidget* widget);

/** A panel that draws a one-pixel lowered bevel `border` pixels inside its edge. */
/** The lines of a lowered bevel round `r`: dark above and left, lighter below and right, yet darker
 *  than a light window's background, on which the highlight colour of a lowered bevel would vanish. */
void DrawLoweredBevel(QPainter& painter, const QRect& r, const QPalette& palette);

class TBevelPanel : public QFrame
{
public:
    TBevelPanel(QWidget* parent, int border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_border;
};

/** The items of a TCheckListBox: text, check mark and owned object of each, in list order. Items
 *  are inserted at the place their text sorts to (letter case ignored); replacing an item's text
 *  does not move it. The records live here as plain data, so that reading all of them (the alarm
 *  scan, once a second) costs no more than a walk over an array. Out-of-range indexes raise. */
class TCheckListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TCheckListModel(QObject* parent = nullptr);
    ~TCheckListModel() override;

    int Count() const { return static_cast<int>(m_items.size()); }
    /** Inserts after the last item whose text sorts at or before `text` and returns that position. */
    int Add(const QString& text, std::unique_ptr<TObject> object = nullptr);
    QString Strings(int index) const;
    /** Replaces the text in place: position and object stay; the check mark clears. */
    void SetStrings(int index, const QString& text);
    TObject* Objects(int index) const;
    /** Hands the item's object to the caller; the item stays, without an object. */
    std::unique_ptr<TObject> TakeObject(int index);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    /** Deletes the item and frees its object. */
    void Delete(int index);
    void Clear();

    /** What a screen reader says of every item besides its text and its mark, e.g. what the mark means. */
    void SetItemDescription(const QString& description) { m_itemDescription = description; }

    /** Calls f(checked, object) for every item in list order, without a check of the index. */
    template<class F> void ForEach(F&& f) const
    {
        // Items and their objects lie apart on the heap; fetched ahead, a walk over ten thousand of
        // them waits for memory once instead of twice per item.
        constexpr std::size_t ItemsAhead = 16;
        constexpr std::size_t ObjectsAhead = 8;
        const std::size_t n = m_items.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + ItemsAhead < n)
                __builtin_prefetch(m_items[i + ItemsAhead]);
            if (i + ObjectsAhead < n)
                __builtin_prefetch(m_items[i + ObjectsAhead]->object.get());
            f(m_items[i]->checked, m_items[i]->object.get());
        }
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Item
    {
        QString text;
        std::unique_ptr<TObject> object;
        bool checked = false;
    };
    const Item& at(int index) const;
    Item& at(int index);
    void changed(int index, Qt::ItemDataRole role);

    // Plain pointers, owned by the model: an insert in the middle moves the later ones in one
    // memory move, where owning pointers would be moved one by one (a quarter of the instructions
    // of loading 10,000 alarms from a file not in list order).
    std::vector<Item*> m_items;
    QString m_itemDescription;
};

/** A list of check-marked items, each owning an object, shown from a TCheckListModel. Changing the
 *  selection from code runs no handler; the user's selecting by mouse or keyboard runs OnClick. */
class TCheckListBox : public QListView
{
    Q_OBJECT

public:
    explicit TCheckListBox(QWidget* parent = nullptr);
    ~TCheckListBox() override;

    /** The items themselves. */
    TCheckListModel& Items() const { return *m_items; }
    /** Shows `items`, which stay their owner's and must outlive this view, in place of its own. */
    void SetItems(TCheckListModel& items);

    int Count() const { return m_items->Count(); }
    /** Inserts after the last item whose text sorts at or before `text` and returns that position. */
    int Add(const QString& text, std::unique_ptr<TObject> object = nullptr);
    QString Strings(int index) const { return m_items->Strings(index); }
    /** Replaces the text in place: position, object and selection stay; the check mark clears. */
    void SetStrings(int index, const QString& text) { m_items->SetStrings(index, text); }
    TObject* Objects(int index) const { return m_items->Objects(index); }
    /** Hands the item's object to the caller; the item stays, without an object. */
    std::unique_ptr<TObject> TakeObject(int index) { return m_items->TakeObject(index); }
    bool Checked(int index) const { return m_items->Checked(index); }
    void SetChecked(int index, bool checked) { m_items->SetChecked(index, checked); }
    /** Deletes the item and frees its object. */
    void Delete(int index);
    void Clear() { m_items->Clear(); }

    /** The selected item, or -1. */
    int ItemIndex() const;
    /** Selects from code (-1 clears the selection); runs no handler. */
    void SetItemIndex(int index);
    /** Where the item stands in the viewport. */
    QRect ItemRect(int index) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fire(const TNotifyEvent& event);

    TCheckListModel* m_items;
    bool m_inDoubleClick = false;
};

/** A group of radio buttons under a caption. ItemIndex is -1 (none) or the index of an item;
 *  values set from code are clamped into that range. Tab enters the group at its checked item. */
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    ~TRadioGroup() override;

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);

    /** Room for the caption and for every item, one above the other below it. */
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();

    QStringList m_items;
    std::vector<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
};

/** An integer field with up and down arrows. The text is free; Value() reads it clamped into
 *  MinValue..MaxValue, and a non-number reads as MinValue. Leaving the field replaces an
 *  out-of-range or non-numeric text by the value it reads as. OnChange runs whenever the text
 *  changes, also from code. */
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* parent = nullptr);
    ~TSpinEdit() override;

    int MinValue() const { return m_min; }
    void SetMinValue(int value);
    int MaxValue() const { return m_max; }
    void SetMaxValue(int value);
    int Value() const;
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString& text);

    /** A unit shown inside the field after the number ("min"); it is no part of Text(). */
    void SetSuffix(const QString& suffix);
    QString Suffix() const;

    TNotifyEvent OnChange;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    /** Wide enough for the widest value of the range, and the suffix. */
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int clamp(qint64 value) const;
    int suffixRoom() const;
    void placeSuffix();

    int m_min = 0;
    int m_max = 100;
    QLabel* m_suffix = nullptr;
};

/** A time-of-day picker over a full date and time, shown as "h:mm am". Setting the time from code
 *  keeps the date and runs no handler. The user changes the time of day, which runs OnChange:
 *  with the arrows, which step the hour, the minutes or am/pm under the cursor, or by typing a
 *  time ("11:30 pm", "9:05am", "7pm", or "17:20" on the 24-hour clock), taken as soon as the
 *  text reads as one. Leaving the field or Return shows it in the field's form again; a text
 *  that is no time then gives back the time from before the typing. */
class TDateTimePicker : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit TDateTimePicker(QWidget* parent = nullptr);
    ~TDateTimePicker() override;

    /** The whole date and time held. */
    TDateTime DateTime() const { return m_value; }
    void SetDateTime(TDateTime value);
    /** The time-of-day fraction of the value. */
    TDateTime Time() const;
    /** Replaces the time of day, keeping the date. */
    void SetTime(TDateTime time);
    /** The time of day held, to the millisecond. */
    QTime time() const;

    TNotifyEvent OnChange;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(TDateTime value);
    /** Takes a typed time as it becomes one. */
    void edited(const QString& text);
    /** Ends typing: a text that is no time gives back the time from before it; the field then
     *  shows the time in its own form. */
    void commit();
    /** Sets the time of day as the user's edit and shows it; runs OnChange if it changed. */
    void userSet(int msecs);
    /** Replaces the time of day; false if it was that already. */
    bool setTimeOfDay(int msecs);

    TDateTime m_value = 0;
    std::optional<int> m_beforeTyping;
};

/** An image that draws its picture stretched over its whole area. */
class TImage : public QLabel
{
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    const TBitmap& Picture() const { return m_picture; }
    /** Shows a copy of the bitmap. */
    void SetPicture(const TBitmap& bitmap);

private:
    TBitmap m_picture;
};

enum TOpenOption : unsigned {
    ofHideReadOnly = 1,
    ofPathMustExist = 2,
    ofFileMustExist = 4,
};
using TOpenOptions = unsigned;

/** The open-file dialog. Filter is written as "Label|*.ext|Label|*.ext". */
class TOpenDialog : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;

    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    /** The filter as the file dialog shows it: "Label (*.ext);;...". */
    QString QtFilter() const;
    /** Appended when the user types a name without one; a leading "*." or "." is dropped. */
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString& ext);
    TOpenOptions Options() const { return m_options; }
    void SetOptions(TOpenOptions options) { m_options = options; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }

    /** Shows the dialog modally; true and FileName set when the user confirmed a file. */
    bool Execute();

private:
    QString m_filter;
    QString m_defaultExt;
    TOpenOptions m_options = 0;
    QString m_fileName;
};

/** For tests: while one lives, TOpenDialog::Execute shows nothing and gives this answer (a file,
 *  or none for a cancelled dialog), and records the dialogs that would have been shown. */
class ScopedOpenDialogAnswer
{
public:
    explicit ScopedOpenDialogAnswer(std::optional<QString> answer);
    ~ScopedOpenDialogAnswer();
    ScopedOpenDialogAnswer(const ScopedOpenDialogAnswer&) = delete;
    ScopedOpenDialogAnswer& operator=(const ScopedOpenDialogAnswer&) = delete;

    void setAnswer(std::optional<QString> answer) { m_answer = std::move(answer); }
    int executed() const { return m_executed; }
    /** Called by the dialog. */
    std::optional<QString> answer() { ++m_executed; return m_answer; }

private:
    ScopedOpenDialogAnswer* m_previous;
    std::optional<QString> m_answer;
    int m_executed = 0;
};

} // namespace vcl
