// SPDX-License-Identifier: MIT
#include "Controls.h"

#include "Forms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl
{

TBevelPanel::TBevelPanel(QWidget* parent, int border)
    : QFrame(parent)
    , m_border(border)
{
}

void TBevelPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QRect r = rect().adjusted(m_border, m_border, -m_border - 1, -m_border - 1);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

namespace
{
const char* const ColorProperty = "vclColor";

void fireGuarded(const TNotifyEvent& event, TObject* sender)
{
    if (event)
        RunGuarded([&event, sender]() { event(sender); });
}
} // namespace

void SetControlColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    const QPalette system = QApplication::palette(widget);
    palette.setColor(QPalette::Base, system.color(color == clWindow ? QPalette::Base : QPalette::Button));
    widget->setPalette(palette);
    widget->setProperty(ColorProperty, static_cast<int>(color));
}

TColor ControlColor(const QWidget* widget)
{
    const QVariant value = widget->property(ColorProperty);
    return value.isValid() ? static_cast<TColor>(value.toInt()) : clWindow;
}

// ---------------------------------------------------------------------------------------------
// TCheckListBox

class TCheckListBox::Item : public QListWidgetItem
{
public:
    Item(const QString& text, std::unique_ptr<TObject> object)
        : QListWidgetItem(text)
        , object(std::move(object))
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        setCheckState(Qt::Unchecked);
    }

    std::unique_ptr<TObject> object;
};

TCheckListBox::TCheckListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // we place new items ourselves and never move them afterwards
    setUniformItemSizes(true);
}

TCheckListBox::~TCheckListBox()
{
    OnClick = nullptr;
    OnDblClick = nullptr;
}

TCheckListBox::Item* TCheckListBox::itemAt(int index) const
{
    if (index < 0 || index >= count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return dynamic_cast<Item*>(item(index));
}

int TCheckListBox::Add(const QString& text, std::unique_ptr<TObject> object)
{
    // Binary search: after the last item whose text sorts at or before `text`. Replaced texts can
    // leave the list out of order; the search then still ends at one defined place.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QString::compare(item(middle)->text(), text, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    const int position = low;
    insertItem(position, new Item(text, std::move(object)));
    return position;
}

QString TCheckListBox::Strings(int index) const
{
    return itemAt(index)->text();
}

void TCheckListBox::SetStrings(int index, const QString& text)
{
    Item* it = itemAt(index);
    it->setText(text);
    it->setCheckState(Qt::Unchecked);
}

TObject* TCheckListBox::Objects(int index) const
{
    Item* it = itemAt(index);
    return it ? it->object.get() : nullptr;
}

std::unique_ptr<TObject> TCheckListBox::TakeObject(int index)
{
    Item* it = itemAt(index);
    return it ? std::move(it->object) : nullptr;
}

bool TCheckListBox::Checked(int index) const
{
    return itemAt(index) ? item(index)->checkState() == Qt::Checked : false;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    itemAt(index);
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::Delete(int index)
{
    itemAt(index);
    // Qt would move the selection to a neighbour; a deleted selected item leaves none.
    const int selected = ItemIndex();
    QListWidgetItem* keep = selected >= 0 && selected != index ? item(selected) : nullptr;
    delete takeItem(index);
    SetItemIndex(keep ? row(keep) : -1);
}

void TCheckListBox::Clear()
{
    clear();
}

int TCheckListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TCheckListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TCheckListBox::fire(const TNotifyEvent& event)
{
    fireGuarded(event, nullptr);
}

void TCheckListBox::mousePressEvent(QMouseEvent* event)
{
    // Qt lets a press on an item's check box toggle the mark without selecting the item; the user
    // then sees one item selected while the buttons act on another.
    if (event->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && at.row() != ItemIndex())
            SetItemIndex(at.row());
    }
    QListWidget::mousePressEvent(event);
}

void TCheckListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    const bool secondOfDouble = m_inDoubleClick;
    m_inDoubleClick = false;
    if (event->button() == Qt::LeftButton && !secondOfDouble)
        fire(OnClick);
}

void TCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_inDoubleClick = true;
    fire(OnDblClick);
}

void TCheckListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    if (ItemIndex() != before)
        fire(OnClick);
}

// ---------------------------------------------------------------------------------------------
// TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItems(const QStringList& items)
{
    const int previous = ItemIndex();
    for (QRadioButton* button : m_buttons) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QRadioButton(m_items.at(i), this);
        m_group->addButton(button, i);
        m_buttons.push_back(button);
        button->show();
    }
    arrange();
    SetItemIndex(previous < m_items.size() ? previous : -1);
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    const int last = static_cast<int>(m_buttons.size()) - 1;
    index = std::clamp(index, -1, std::max(last, -1));
    if (index < 0) {
        // An exclusive group refuses to uncheck its last checked button.
        m_group->setExclusive(false);
        for (QRadioButton* button : m_buttons)
            button->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    m_buttons.at(index)->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

void TRadioGroup::arrange()
{
    if (m_buttons.empty())
        return;
    // The items share the area below the caption evenly, one above the other.
    const int top = fontMetrics().height();
    const int n = static_cast<int>(m_buttons.size());
    const int rowHeight = std::max(1, (height() - top - 2) / n);
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry(8, top + i * rowHeight, std::max(1, width() - 12), rowHeight);
}

// ---------------------------------------------------------------------------------------------
// TSpinEdit

namespace
{
// Sign and digits: a whole number, possibly too large for an int.
const QRegularExpression& integerText()
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return re;
}
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this]() { fireGuarded(OnChange, nullptr); });
}

TSpinEdit::~TSpinEdit()
{
    OnChange = nullptr;
}

void TSpinEdit::SetMinValue(int value)
{
    m_min = value;
    update();
}

void TSpinEdit::SetMaxValue(int value)
{
    m_max = value;
    update();
}

int TSpinEdit::clamp(qint64 value) const
{
    const qint64 low = std::min(m_min, m_max);
    const qint64 high = std::max(m_min, m_max);
    return static_cast<int>(std::clamp(value, low, high));
}

int TSpinEdit::Value() const
{
    const QString text = Text();
    if (!integerText().match(text).hasMatch())
        return std::min(m_min, m_max);
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) // digits beyond 64 bits: clamp by their sign
        return clamp(text.trimmed().startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                                 : std::numeric_limits<qint64>::max());
    return clamp(value);
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(clamp(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

void TSpinEdit::stepBy(int steps)
{
    SetValue(static_cast<int>(std::clamp<qint64>(static_cast<qint64>(Value()) + steps,
                                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    static const QRegularExpression partial(QStringLiteral("^[+-]?$"));
    if (integerText().match(input).hasMatch())
        return QValidator::Acceptable;
    if (input.isEmpty() || partial.match(input).hasMatch())
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    const int value = Value();
    if (value < std::max(m_min, m_max))
        enabled |= StepUpEnabled;
    if (value > std::min(m_min, m_max))
        enabled |= StepDownEnabled;
    return enabled;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    const int value = Value();
    bool ok = false;
    const qint64 typed = Text().trimmed().toLongLong(&ok);
    if (!ok || typed != value)
        SetValue(value);
}

// ---------------------------------------------------------------------------------------------
// TDateTimePicker

namespace
{
TDateTime fracOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime withTimeOfDay(TDateTime value, TDateTime timeOfDay)
{
    const TDateTime day = std::trunc(value);
    return day < 0 ? day - timeOfDay : day + timeOfDay;
}
} // namespace

TDateTimePicker::TDateTimePicker(QWidget* parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("h:mm ap"));
    m_value = Now();
    show(m_value);
    connect(this, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (!m_settingFromCode)
            userChanged(time);
    });
}

TDateTimePicker::~TDateTimePicker()
{
    OnChange = nullptr;
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    m_value = value;
    show(m_value);
}

TDateTime TDateTimePicker::Time() const
{
    return fracOf(m_value);
}

void TDateTimePicker::SetTime(TDateTime time)
{
    m_value = withTimeOfDay(m_value, fracOf(time));
    show(m_value);
}

void TDateTimePicker::show(TDateTime value)
{
    const auto ms = std::clamp<std::int64_t>(TimeToMSecs(fracOf(value)), 0, MSecsPerDay - 1);
    m_settingFromCode = true;
    setTime(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
    m_settingFromCode = false;
}

void TDateTimePicker::userChanged(QTime time)
{
    m_value = withTimeOfDay(m_value, static_cast<double>(time.msecsSinceStartOfDay()) / MSecsPerDay);
    fireGuarded(OnChange, nullptr);
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(QWidget* parent)
    : QLabel(parent)
{
    setScaledContents(true);
}

TImage::~TImage() = default;

void TImage::SetPicture(const TBitmap& bitmap)
{
    m_picture.Assign(bitmap);
    setPixmap(QPixmap::fromImage(m_picture.Image()));
}

// ---------------------------------------------------------------------------------------------
// TOpenDialog

namespace
{
ScopedOpenDialogAnswer* g_openAnswer = nullptr;
}

VCL_DEFINE_CLASS(TOpenDialog, TComponent, NoProperties)

TOpenDialog::TOpenDialog(TComponent* owner)
    : TComponent(owner)
{
}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetDefaultExt(const QString& ext)
{
    QString e = ext.trimmed();
    if (e.startsWith(QLatin1String("*.")))
        e.remove(0, 2);
    else if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    m_defaultExt = e;
}

QString TOpenDialog::QtFilter() const
{
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        entries << (label.contains(shown) ? label : QStringLiteral("%1 %2").arg(label, shown));
    }
    return entries.join(QStringLiteral(";;"));
}

bool TOpenDialog::Execute()
{
    std::optional<QString> chosen;
    if (g_openAnswer) {
        chosen = g_openAnswer->answer();
    } else {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((m_options & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilter(QtFilter());
        dialog.setDefaultSuffix(m_defaultExt);
        if (!m_fileName.isEmpty())
            dialog.selectFile(m_fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen)
        return false;
    m_fileName = QFileInfo(*chosen).absoluteFilePath();
    return true;
}

ScopedOpenDialogAnswer::ScopedOpenDialogAnswer(std::optional<QString> answer)
    : m_previous(g_openAnswer)
    , m_answer(std::move(answer))
{
    g_openAnswer = this;
}

ScopedOpenDialogAnswer::~ScopedOpenDialogAnswer()
{
    g_openAnswer = m_previous;
}

} // namespace vcl
