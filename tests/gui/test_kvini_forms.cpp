// SPDX-License-Identifier: MIT
#include "persist/KVIniComponents.h"
#include "persist/KVIniCore.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

using namespace vcl;

namespace
{

/** A window persisted as the program's windows are: an INI-file source, an AutoLink form source and
 *  a window persister, made while the window is read; it loads when created and saves when freed. */
class TPersistedWindow : public TForm
{
public:
    // The order of construction matters. A TKVIniForm links itself while it is being constructed,
    // so the form source must already exist with AutoLink on. The window owns all three
    // components.
    explicit TPersistedWindow(TComponent* owner)
        : TForm(owner)
    {
        // These values are what a recall starts from: a key that is missing, unreadable or
        // switched off leaves them standing, so tests expect Left 400, Top 300 or size 9 after a
        // damaged file.
        SetName(QStringLiteral("Probe"));
        SetLeft(400);
        SetTop(300);
        SetWidth(240);
        SetHeight(120);
        Font()->SetName(QStringLiteral("Arial"));
        Font()->SetSize(9);

        KV_IniFile = new TKVIniFile(this);
        KV_IniFile->SetAutoActive(true);
        KV_IniFile->SetIniFile(s_file);
        KV_IniFormSource = new TKVIniFormSource(this);
        KV_IniFormSource->SetAutoLink(true);
        KV_IniFormSource->SetPrefSource(KV_IniFile);
        KV_IniForm = new TKVIniForm(this);
        KV_IniForm->SetIniSection(QStringLiteral("Clock"));
        // Width and Height are stored and recalled by default. With both switched off here, a
        // plain window writes only Left, Top and the font keys.
        KV_IniForm->PrefWidth()->SetStorePref(false);
        KV_IniForm->PrefWidth()->SetRecallPref(false);
        KV_IniForm->PrefHeight()->SetStorePref(false);
        KV_IniForm->PrefHeight()->SetRecallPref(false);
        // Runs after the defaults, so that a test can override them, and before OnCreate loads the
        // file, so that changed recall flags already count.
        if (s_setUp)
            s_setUp(this);

        // Loading waits for OnCreate, when the constructor is done and all flags are set. Saving
        // hangs on OnDestroy alone, so a test that clears this handler frees the window without
        // touching the file.
        OnCreate = [this](TObject*) { KV_IniFormSource->Load(); };
        OnDestroy = [this](TObject*) { KV_IniFormSource->Save(); };
    }

    /** Makes a window in the two phases of a form description, on `file`. */
    static TPersistedWindow* Create(const QString& file, std::function<void(TPersistedWindow*)> setUp = {})
    {
        // CreateLoadedForm is given only an owner, so the path and the callback reach the
        // constructor through static members. Both must be set before the call.
        s_file = file;
        s_setUp = std::move(setUp);
        TPersistedWindow* window = CreateLoadedForm<TPersistedWindow>(nullptr);
        // Dropped after use, so that nothing the callback captured outlives this call and no later
        // window picks it up.
        s_setUp = nullptr;
        // The window has no owner: the caller must Free() it, and that is also what makes it save.
        return window;
    }

    TKVIniFile* KV_IniFile = nullptr;
    TKVIniFormSource* KV_IniFormSource = nullptr;
    TKVIniForm* KV_IniForm = nullptr;

private:
    static inline QString s_file;
    static inline std::function<void(TPersistedWindow*)> s_setUp;
};

class KVIniFormTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScopedMessageCapture boxes;
    // Initialised from dir, so it must stay declared after it.
    const QString file = dir.filePath(QStringLiteral("TovraAlarm.INI"));

    QByteArray contents() const
    {
        QFile f(file);
        // A file that cannot be opened gives a marker text, so that a comparison tells a missing
        // file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void write(const QByteArray& bytes) const
    {
        QFile f(file);
        // A failed ASSERT leaves this helper only; the calling test runs on, already marked as
        // failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    /** Saves a window made by `setUp` and returns the file it wrote. */
    QByteArray savedBy(std::function<void(TPersistedWindow*)> setUp = {})
    {
        // Without this the new window would recall the values saved by the previous case, and its
        // own settings would be lost before the save.
        QFile::remove(file);
        // Free() runs OnDestroy and with it the save, so the file is complete when contents()
        // reads it.
        TPersistedWindow::Create(file, std::move(setUp))->Free();
        return contents();
    }
    std::string errorBoxes() const
    {
        std::string all;
        // Each text ends in a semicolon, so the number of boxes shows as well: two boxes read
        // "a;b;", none gives an empty string.
        for (const ShownMessage& m : boxes.messages())
            all += m.text.toStdString() + ";";
        return all;
    }

    // An error box left over fails whichever test caused it. A test that expects one has to check
    // it and then clear the capture.
    void TearDown() override { EXPECT_EQ(errorBoxes(), ""); }
};

std::string typecastError(const std::function<void()>& f)
{
    // Only the typecast error is turned into text; an exception of another type passes through and
    // fails the test.
    try {
        f();
    } catch (const EInvalidCast& e) {
        return e.Message().toStdString();
    }
    return "no error";
}

TEST_F(KVIniFormTest, Construction_Should_TargetTheWindow_AndMakeTheEightPropertiesInOrder)
{
    TForm window(nullptr);
    auto* formSource = new TKVIniFormSource(&window);
    formSource->SetAutoLink(true);
    auto* persister = new TKVIniForm(&window);
    EXPECT_EQ(persister->Target(), &window);
    EXPECT_EQ(persister->IniSource(), formSource) << "linked at once to the window's AutoLink source";
    EXPECT_EQ(persister->ComponentClass(), TForm::StaticClass());

    // One row per property: its accessor, the identifier used as its key, its kind and the default
    // flags. The row's index is the property's place in the list.
    struct Expected
    {
        TKVIniProperty* field;
        const char* name;
        TIniPropKind kind;
        bool store;
        bool recall;
    };
    const Expected expected[] = {
        {persister->PrefLeft(), "Left", ipkOrdinal, true, true},
        {persister->PrefTop(), "Top", ipkOrdinal, true, true},
        {persister->PrefWidth(), "Width", ipkOrdinal, true, true},
        {persister->PrefHeight(), "Height", ipkOrdinal, true, true},
        {persister->PrefCaption(), "Caption", ipkString, false, false},
        {persister->PrefCtl3D(), "Ctl3D", ipkOrdinal, false, false},
        {persister->PrefPosition(), "Position", ipkOrdinal, false, false},
        {persister->PrefFont(), "Font", ipkFont, true, true},
    };
    // Asserted, not just expected, because the loop below indexes the list up to 7.
    ASSERT_EQ(persister->PropertyCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        TKVIniProperty* property = persister->Properties(i);
        // Compares pointers: the named accessor and the indexed list must hand out the same
        // object, so a flag set through one is seen through the other.
        EXPECT_EQ(property, e.field);
        EXPECT_EQ(property->Identifier(), e.name);
        EXPECT_EQ(property->Kind(), e.kind);
        EXPECT_TRUE(property->ParentSection());
        // The two flags are compared for simple properties alone. The font property has its own
        // set: StoreFont, StoreSize, StoreStyle and RecallStyle.
        if (auto* simple = dynamic_cast<TKVIniSimpleProperty*>(property)) {
            EXPECT_EQ(simple->StorePref(), e.store);
            EXPECT_EQ(simple->RecallPref(), e.recall);
        }
    }

    TForm quiet(nullptr);
    new TKVIniFormSource(&quiet);
    EXPECT_EQ((new TKVIniForm(&quiet))->IniSource(), nullptr) << "a source without AutoLink links nothing";
}

TEST_F(KVIniFormTest, OwnerThatIsNoWindow_Should_FailConstruction_AndLeaveNothingBehind)
{
    TComponent owner(nullptr);
    auto* formSource = new TKVIniFormSource(&owner);
    formSource->SetAutoLink(true);
    EXPECT_EQ(typecastError([&] { new TKVIniForm(&owner); }), "Invalid class typecast");
    // The one component left is the form source: a constructor that throws must take the half-made
    // persister off its owner's list again, and off the source's links.
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(formSource->LinkedCount(), 0);
}

TEST_F(KVIniFormTest, Save_Should_WriteTheWindowKeysInOrder_AsTheFlagsSay)
{
    struct Case
    {
        const char* name;
        std::function<void(TPersistedWindow*)> setUp;
        QByteArray expected;
    };
    // The style is written as four separate 0 or 1 keys, and the font block comes after the other
    // keys of the section because Font is the last property.
    const QByteArray font = "Font.Name=Arial\nFont.Size=9\nFont.Bold=0\nFont.Italic=0\nFont.Underline=0\n"
                            "Font.StrikeOut=0\n";
    const Case cases[] = {
        {"position and font", {}, "[Clock]\nLeft=400\nTop=300\n" + font},
        {"size on",
         [](TPersistedWindow* w) {
             w->KV_IniForm->PrefWidth()->SetStorePref(true);
             w->KV_IniForm->PrefHeight()->SetStorePref(true);
         },
         "[Clock]\nLeft=400\nTop=300\nWidth=240\nHeight=120\n" + font},
        {"caption, 3-D look and placement on, font off",
         [](TPersistedWindow* w) {
             w->SetCaption(QStringLiteral("Tovra Alarm"));
             w->SetCtl3D(0);
             // Stored by its ordinal: poScreenCenter appears in the file as Position=4.
             w->SetPosition(poScreenCenter);
             w->KV_IniForm->PrefCaption()->SetStorePref(true);
             w->KV_IniForm->PrefCtl3D()->SetStorePref(true);
             w->KV_IniForm->PrefPosition()->SetStorePref(true);
             TKVIniFontProperty* f = w->KV_IniForm->PrefFont();
             // With all three flags off no Font key is written. The last case clears StoreStyle
             // alone and keeps Name and Size.
             f->StoreFont = f->StoreSize = f->StoreStyle = false;
         },
         "[Clock]\nLeft=400\nTop=300\nCaption=Tovra Alarm\nCtl3D=0\nPosition=4\n"},
        {"only italic",
         [](TPersistedWindow* w) {
             // All four style keys are written even when one style is set, so the file also
             // records which are off.
             w->Font()->SetStyle(fsItalic);
             w->KV_IniForm->PrefLeft()->SetStorePref(false);
             w->KV_IniForm->PrefTop()->SetStorePref(false);
         },
         "[Clock]\nFont.Name=Arial\nFont.Size=9\nFont.Bold=0\nFont.Italic=1\nFont.Underline=0\nFont.StrikeOut=0\n"},
        {"other identifiers and sections",
         [](TPersistedWindow* w) {
             w->KV_IniForm->PrefLeft()->SetIdentifier(QStringLiteral("X"));
             // A property with a section of its own leaves [Clock]. Top is second in property
             // order, yet it lands at the end because keys are grouped by section.
             w->KV_IniForm->PrefTop()->SetSection(QStringLiteral("Place"));
             // For the font the identifier is a prefix: Font.Name becomes Face.Name.
             w->KV_IniForm->PrefFont()->SetIdentifier(QStringLiteral("Face"));
             w->KV_IniForm->PrefFont()->StoreStyle = false;
         },
         "[Clock]\nX=400\nFace.Name=Arial\nFace.Size=9\n\n[Place]\nTop=300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedBy(c.setUp), c.expected);
    }
}

TEST_F(KVIniFormTest, NextWindow_Should_RecallWhatTheLastOneSaved)
{
    TPersistedWindow* first = TPersistedWindow::Create(file);
    first->SetLeft(123);
    first->SetTop(45);
    first->Font()->SetName(QStringLiteral("Courier"));
    first->Font()->SetSize(14);
    first->Font()->SetStyle(fsBold | fsStrikeOut);
    first->Free();

    // This window is again built with 400, 300 and Arial 9, so the values below can only have come
    // from the file.
    TPersistedWindow* next = TPersistedWindow::Create(file);
    EXPECT_EQ(next->Left(), 123);
    EXPECT_EQ(next->Top(), 45);
    EXPECT_EQ(next->Font()->Name(), "Courier");
    EXPECT_EQ(next->Font()->Size(), 14);
    EXPECT_EQ(next->Font()->Style(), fsBold | fsStrikeOut) << "Font.StrikeOut read back as Font.Strikeout";
    EXPECT_EQ(next->font().family(), "Courier") << "the window shows the recalled font";
    next->Free();
}

TEST_F(KVIniFormTest, Recall_Should_TouchOnlyWhatItsFlagsAllow_AndKeepValuesThatCannotBeRead)
{
    // Sections and keys are matched whatever their case. 0x20 is read as hexadecimal, giving 32,
    // while "abc" and the empty font size count as unreadable.
    write("[clock]\nleft=0x20\nTOP=abc\nWidth=999\nCaption=From file\nCtl3D=0\nPosition=4\nfont.size=\n"
          "Font.Italic=1\n");
    struct Case
    {
        const char* name;
        std::function<void(TPersistedWindow*)> setUp;
        std::function<void(TPersistedWindow*)> check;
    };
    const Case cases[] = {
        {"as the program sets it",
         {},
         [](TPersistedWindow* w) {
             EXPECT_EQ(w->Left(), 32);
             EXPECT_EQ(w->Top(), 300) << "a damaged value leaves the property as it was";
             EXPECT_EQ(w->Width(), 240) << "recall off: the file's Width is ignored";
             EXPECT_EQ(w->Caption(), "");
             EXPECT_EQ(w->Font()->Size(), 9);
             EXPECT_EQ(w->Font()->Style(), fsItalic);
         }},
        {"everything on",
         [](TPersistedWindow* w) {
             // Width was switched off by the window's constructor; the other three have recall off
             // by default.
             TKVIniForm* p = w->KV_IniForm;
             for (TKVIniSimpleProperty* q : {p->PrefWidth(), p->PrefCaption(), p->PrefCtl3D(), p->PrefPosition()})
                 q->SetRecallPref(true);
         },
         [](TPersistedWindow* w) {
             EXPECT_EQ(w->Width(), 999);
             EXPECT_EQ(w->Caption(), "From file");
             EXPECT_EQ(w->Ctl3D(), 0);
             EXPECT_EQ(w->Position(), poScreenCenter);
         }},
        {"font recall off",
         [](TPersistedWindow* w) { w->KV_IniForm->PrefFont()->RecallStyle = false; },
         [](TPersistedWindow* w) { EXPECT_EQ(w->Font()->Style(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPersistedWindow* w = TPersistedWindow::Create(file, c.setUp);
        c.check(w);
        w->OnDestroy = nullptr; // keep the file for the next case
        w->Free();
    }
}

TEST_F(KVIniFormTest, RefusedWrite_Should_ShowTheStoresError_AndTheProgramGoesOn)
{
    // A plain file stands where the path needs a folder, so opening anything below it fails
    // whatever rights the user running the test has.
    const QString blocked = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    const QString unwritable = blocked + QStringLiteral("/TovraAlarm.INI");
    TPersistedWindow* w = TPersistedWindow::Create(unwritable);
    EXPECT_NO_THROW(w->Free());
    // Exactly one box: loading from the path that does not exist shows nothing, and the failed
    // save shows its message once.
    EXPECT_EQ(errorBoxes(), "Unable to write to " + unwritable.toStdString() + ";");
    // TearDown expects no boxes, so the one just checked has to be cleared.
    boxes.clear();
}

} // namespace
