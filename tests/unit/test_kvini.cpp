// SPDX-License-Identifier: MIT
#include "persist/KVIniComponents.h"
#include "persist/KVIniCore.h"

#include "platform/Classes.h"
#include "platform/IniFiles.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

using Log = std::vector<std::string>;

// Converts to UTF-8 text, so log lines, messages and expectations are compared as std::string.
std::string str(const QString& s)
{
    return s.toStdString();
}

/** A preference source that records every call and keeps its values in memory, matched case-blind. */
class TRecordingSource : public TKVIniPrefSource
{
public:
    // The log is kept by reference, so it must outlive the source. The fixtures guarantee this by
    // declaring their log first, which makes it the last member destroyed.
    TRecordingSource(TComponent* owner, Log& log)
        : TKVIniPrefSource(owner)
        , m_log(log)
    {
        SetName(QStringLiteral("Recorder"));
    }

    // The entry shows the value of FActive at the moment of the call, which lets a test see
    // whether the state changed before or after the store was opened. It is pushed before the
    // throw, so a failed open is logged too.
    void OpenIni() override
    {
        m_log.push_back(FActive ? "open (active)" : "open (inactive)");
        if (failOpen)
            throw Exception(QStringLiteral("cannot open"));
    }
    void CloseIni() override { m_log.push_back(FActive ? "close (active)" : "close (inactive)"); }

    void WriteBool(const QString& s, const QString& k, bool v) override { write("WriteBool", s, k, v ? "1" : "0"); }
    // Booleans travel as "1" and "0", the default included. Any stored text other than "0" reads
    // as true.
    bool ReadBool(const QString& s, const QString& k, bool d) override
    {
        return read("ReadBool", s, k, d ? "1" : "0") != "0";
    }
    void WriteInteger(const QString& s, const QString& k, int v) override
    {
        write("WriteInteger", s, k, std::to_string(v));
    }
    // The default makes a round trip through text, so -7 goes in as "-7" and comes back as -7.
    // std::stoi throws on text that does not start with a number, so a value put under a key read
    // this way has to be numeric.
    int ReadInteger(const QString& s, const QString& k, int d) override
    {
        return std::stoi(read("ReadInteger", s, k, std::to_string(d)));
    }
    void WriteString(const QString& s, const QString& k, const QString& v) override
    {
        write("WriteString", s, k, str(v));
    }
    QString ReadString(const QString& s, const QString& k, const QString& d) override
    {
        return QString::fromStdString(read("ReadString", s, k, str(d)));
    }

    // Presets a value without a log entry and without regard to failWrites, so preparing a test
    // leaves no trace in the log it compares.
    void Put(const QString& s, const QString& k, const std::string& v) { m_values[slot(s, k)] = v; }
    bool Has(const QString& s, const QString& k) const { return m_values.count(slot(s, k)) != 0; }

    bool failOpen = false;
    bool failWrites = false;

private:
    // Both parts are lower-cased before they are joined: "Opts" with "Count" and "opts" with
    // "COUNT" give the same slot, "opts/count". The log keeps the spelling the caller used.
    static std::string slot(const QString& s, const QString& k) { return str(s.toLower() + u'/' + k.toLower()); }
    // The entry comes first, so a refused write still shows up in the log as an attempt, while the
    // stored value stays as it was.
    void write(const char* op, const QString& s, const QString& k, const std::string& v)
    {
        m_log.push_back(std::string(op) + " " + str(s) + "/" + str(k) + "=" + v);
        if (failWrites)
            throw Exception(QStringLiteral("Unable to write to memory"));
        m_values[slot(s, k)] = v;
    }
    // Logs the key but not the default, and a missing key is not added to the map. A later read of
    // the same key therefore gets whatever default it passes itself.
    std::string read(const char* op, const QString& s, const QString& k, const std::string& d)
    {
        m_log.push_back(std::string(op) + " " + str(s) + "/" + str(k));
        const auto it = m_values.find(slot(s, k));
        return it == m_values.end() ? d : it->second;
    }

    Log& m_log;
    std::map<std::string, std::string> m_values;
};

/** A target with published properties of the kinds a simple property handles, and a font. */
class TGadget : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    TGadget(TComponent* owner, const QString& name)
        : TComponent(owner)
    {
        SetName(name);
    }

    int Count() const { return m_count; }
    // Counts every call, also one with an unchanged value. This is how a test can tell that a
    // recall ran the setter although the count stayed the same.
    void SetCount(int v)
    {
        m_count = v;
        ++countSets;
    }
    QString Label() const { return m_label; }
    void SetLabel(const QString& v)
    {
        m_label = v;
        ++labelSets;
    }
    // Points into the gadget itself, so the pointer is valid only as long as the gadget lives.
    TFont* Font() { return &m_font; }

    int countSets = 0;
    int labelSets = 0;

private:
    int m_count = 0;
    QString m_label;
    TFont m_font;
};

// The names given here are what a simple property is looked up by. Count and Label come with a
// getter and setter; Font is registered by name alone, so the persister has to supply its own way
// to reach the font.
void registerGadget(TMetaClass& meta)
{
    meta.AddProperty(OrdProperty<TGadget>(QStringLiteral("Count"), tkInteger, &TGadget::Count, &TGadget::SetCount));
    meta.AddProperty(StrProperty<TGadget>(QStringLiteral("Label"), &TGadget::Label, &TGadget::SetLabel));
    meta.AddProperty(ClassProperty(QStringLiteral("Font")));
}
VCL_DEFINE_CLASS(TGadget, TComponent, registerGadget)

class TBigGadget : public TGadget
{
    VCL_DECLARE_CLASS()

public:
    using TGadget::TGadget;
};
// Adds no properties of its own. The class exists to show that a persister for TGadget also takes
// a descendant.
VCL_DEFINE_CLASS(TBigGadget, TGadget, NoProperties)

/** A class publishing one property of every type-kind code, named K0 .. K12. */
class TKinds : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    using TComponent::TComponent;
};
// Only the name and the kind are filled in, with no accessors. That is enough to construct a
// simple property on each kind and see whether it is accepted, but not to read or write a value.
void registerKinds(TMetaClass& meta)
{
    for (int code = tkUnknown; code <= tkVariant; ++code) {
        TPropInfo p;
        p.Name = QStringLiteral("K%1").arg(code);
        p.Kind = static_cast<TTypeKind>(code);
        meta.AddProperty(p);
    }
}
VCL_DEFINE_CLASS(TKinds, TComponent, registerKinds)

/** A persistence component for gadgets, with Count, Label and Font persisted. */
class TGadgetPersister : public TKVIniComponent
{
    VCL_DECLARE_CLASS()

public:
    // The handled class decides which targets are accepted and where property names are looked up,
    // so it has to be set before properties are added or a target is assigned. A null class makes
    // the persister handle nothing.
    TGadgetPersister(TComponent* owner, const QString& name, TClass handled = TGadget::StaticClass())
        : TKVIniComponent(owner)
    {
        SetName(name);
        FComponentClass = handled;
    }

    // The order of the calls is the order in which values are loaded and saved: Count, Label, then
    // the font keys. Expected logs depend on it.
    void AddGadgetProperties()
    {
        count = AddSimpleProperty(QStringLiteral("Count"), true, true);
        label = AddSimpleProperty(QStringLiteral("Label"), true, true);
        // The font is fetched from whichever component is the target at that time, so one property
        // serves every gadget the persister visits.
        font = AddFontProperty(QStringLiteral("Font"),
                               [](TComponent* c) { return As<TGadget>(c)->Font(); });
    }

    // These stay null until the property is added. makePersister fills in only count, while
    // AddGadgetProperties fills in all three.
    TKVIniSimpleProperty* count = nullptr;
    TKVIniSimpleProperty* label = nullptr;
    TKVIniFontProperty* font = nullptr;
};
VCL_DEFINE_CLASS(TGadgetPersister, TKVIniComponent, NoProperties)

TNotifyEvent logged(Log& log, std::string text)
{
    // The text is captured by value because the handler is called long after this function has
    // returned. The log is captured by reference and must outlive the component holding the
    // handler.
    return [&log, text](TObject*) { log.push_back(text); };
}

// With allow set, the handler leaves isOK as it found it, so the pass goes on only because the
// caller starts from true. With allow off it vetoes, but only after logging that it was asked.
TAuthoriseEvent checked(Log& log, std::string text, bool allow = true)
{
    return [&log, text, allow](TObject*, bool& isOK) {
        log.push_back(text);
        if (!allow)
            isOK = false;
    };
}

// Turns the outcome of a call into text that can be compared: the message of an E, "other error:
// ..." for a different standard exception, or "no error". E is caught first, since the general
// handler would otherwise take it as well if it derives from std::exception. A wrong exception
// type thus fails the comparison with a readable text.
template<class E, class F> std::string raised(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return str(e.Message());
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
    return "no error";
}

template<class F> std::string iniError(F&& f)
{
    return raised<EIniError>(std::forward<F>(f));
}

// ---------------------------------------------------------------------------------------------
// Raise functions

TEST(IniAssert, Should_RaiseTheNumberedText_OnlyWhenTheConditionFails)
{
    EXPECT_EQ(iniError([] { IniAssert(true, 3); }), "no error");
    EXPECT_EQ(iniError([] { IniAssert(false, 3); }), "TKVIniPrefSource Component is not active");
    EXPECT_EQ(iniError([] { IniAssert(false, 12); }), "No assigned TComponent");
    EXPECT_EQ(iniError([] { IniAssertFmt(true, 1, {QStringLiteral("x")}); }), "no error");
    EXPECT_EQ(iniError([] { IniAssertFmt(false, 1, {QStringLiteral("detail")}); }),
              "Internal Assertion failed: detail");
    // A number outside the table still raises, with the general text.
    EXPECT_EQ(iniError([] { IniAssert(false, 13); }), "Problem with IniManager");
    // Thirteen entries means the valid numbers run from 0 to 12. The 12 used above is the last one
    // in the table and 13 is the first one outside it, so both sides of the limit are covered.
    EXPECT_EQ(IniErrorMessages.size(), 13u);
}

// ---------------------------------------------------------------------------------------------
// Preference source: Active, batches, loading

class PrefSourceTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: the owner goes before the log, so the recording
    // source it owns never holds a reference to a dead log.
    Log log;
    TComponent owner{nullptr};
    TRecordingSource* source = new TRecordingSource(&owner, log);

    // Each handler also checks that the sender is the source and that it is active at that moment.
    // A "(?)" in a failing log means one of the two did not hold.
    void watchEvents()
    {
        source->OnStartIni = [this](TObject* sender) {
            log.push_back(sender == source && source->Active() ? "OnStartIni (active)" : "OnStartIni (?)");
        };
        source->OnFinishIni = [this](TObject* sender) {
            log.push_back(sender == source && source->Active() ? "OnFinishIni (active)" : "OnFinishIni (?)");
        };
    }
};

// The base class can be constructed, but each of its eight store operations raises until a
// descendant overrides it. The trace carries the index of the operation, so a failure can be
// matched to its place in the array.
TEST_F(PrefSourceTest, PlainSource_Should_RaiseTheAbstractError_ForEveryStoreOperation)
{
    TKVIniPrefSource plain(nullptr);
    const std::function<void()> ops[] = {
        [&] { plain.OpenIni(); },
        [&] { plain.CloseIni(); },
        [&] { plain.WriteBool("S", "K", true); },
        [&] { plain.ReadBool("S", "K", true); },
        [&] { plain.WriteInteger("S", "K", 1); },
        [&] { plain.ReadInteger("S", "K", 1); },
        [&] { plain.WriteString("S", "K", "v"); },
        [&] { plain.ReadString("S", "K", "d"); },
    };
    for (std::size_t i = 0; i < std::size(ops); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(ops[i](), EAbstractError);
    }
    EXPECT_NO_THROW(plain.CheckActive()); // active from construction: nothing to open
}

TEST_F(PrefSourceTest, SetActive_Should_ChangeTheFieldBeforeOpeningOrClosing_And_IgnoreTheSameValue)
{
    // The source starts active, so setting true does nothing, and neither does the second false.
    // Four calls therefore leave two log entries. "close (inactive)" and "open (active)" show that
    // the field already holds the new value when the store is closed or opened.
    EXPECT_TRUE(source->Active());
    source->SetActive(true);
    source->SetActive(false);
    source->SetActive(false);
    source->SetActive(true);
    EXPECT_EQ(log, (Log{"close (inactive)", "open (active)"}));

    // An open that raises leaves the new state.
    source->SetActive(false);
    source->failOpen = true;
    EXPECT_THROW(source->SetActive(true), Exception);
    EXPECT_TRUE(source->Active());
}

TEST_F(PrefSourceTest, CheckActive_Should_OpenByDemand_OrRaise_When_InactiveWithoutAutoActive)
{
    source->SetActive(false);
    // Drops the "close (inactive)" entry left by the line above, so the empty log checked below
    // proves that the failed check did not try to open anything.
    log.clear();
    EXPECT_EQ(iniError([&] { source->CheckActive(); }), "TKVIniPrefSource Component is not active");
    EXPECT_FALSE(source->Active());
    EXPECT_TRUE(log.empty());

    // With AutoActive on, the same call that raised before now opens the store and leaves it open.
    // Closing it again is the task of whoever asked for it, such as FinishIni.
    source->SetAutoActive(true);
    source->CheckActive();
    EXPECT_TRUE(source->Active());
    EXPECT_EQ(log, (Log{"open (active)"}));
}

TEST_F(PrefSourceTest, Batch_Should_KeepTheSourceActiveInside_And_RestoreTheStateItFound)
{
    struct Case
    {
        const char* name;
        bool active;
        int nesting; // StartIni calls, then as many FinishIni calls
        Log expected;
        bool activeAfter;
    };
    // StartIni remembers whether the source was active, opens it if needed and then fires
    // OnStartIni. FinishIni fires OnFinishIni while the store is still open and only then restores
    // the remembered state. So a source found inactive is closed again and one found active stays
    // open.
    const Case cases[] = {
        {"active source", true, 1, {"OnStartIni (active)", "OnFinishIni (active)"}, true},
        {"opened by demand",
         false,
         1,
         {"open (active)", "OnStartIni (active)", "OnFinishIni (active)", "close (inactive)"},
         false},
        // The second StartIni remembers "active", so both FinishIni calls leave it open.
        {"nested",
         false,
         2,
         {"open (active)", "OnStartIni (active)", "OnStartIni (active)", "OnFinishIni (active)",
          "OnFinishIni (active)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        TRecordingSource s(nullptr, caseLog);
        s.SetAutoActive(true);
        s.SetActive(c.active);
        // Making the source inactive logs a close, which belongs to the set-up and not to the
        // batch.
        caseLog.clear();
        s.OnStartIni = [&](TObject*) { caseLog.push_back(s.Active() ? "OnStartIni (active)" : "OnStartIni (?)"); };
        s.OnFinishIni = [&](TObject*) { caseLog.push_back(s.Active() ? "OnFinishIni (active)" : "OnFinishIni (?)"); };
        // There is a single remembered state, not one for each level. In the nested case the first
        // call remembers false, the second overwrites it with true, and both FinishIni calls then
        // restore true.
        for (int i = 0; i < c.nesting; ++i)
            s.StartIni();
        for (int i = 0; i < c.nesting; ++i)
            s.FinishIni();
        EXPECT_EQ(caseLog, c.expected);
        EXPECT_EQ(s.Active(), c.activeAfter);
    }
}

TEST_F(PrefSourceTest, FinishIni_WithoutStartIni_Should_RestoreFalse_And_CloseAnActiveSource)
{
    watchEvents();
    // With no StartIni before it, the remembered state is still its initial false. The event fires
    // first, while the source is active, and then the source is closed.
    source->FinishIni();
    EXPECT_FALSE(source->Active());
    EXPECT_EQ(log, (Log{"OnFinishIni (active)", "close (inactive)"}));
}

TEST_F(PrefSourceTest, StartIni_OnInactiveSourceWithoutAutoActive_Should_Raise_BeforeOnStartIni)
{
    source->SetActive(false);
    watchEvents();
    log.clear();
    EXPECT_EQ(iniError([&] { source->StartIni(); }), "TKVIniPrefSource Component is not active");
    EXPECT_TRUE(log.empty());
}

// While loading, SetActive only records the value, and Loaded acts on it. A recorded true opens an
// inactive source; a recorded false leaves an active source open, so it cannot be used to close
// one.
TEST_F(PrefSourceTest, ActiveSetWhileLoading_Should_BeApplied_OnlyWhenTrue)
{
    struct Case
    {
        const char* name;
        bool activeBefore;
        bool setWhileLoading;
        Log expected;
        bool activeAfter;
    };
    const Case cases[] = {
        {"true is applied at the end of loading", false, true, {"open (active)"}, true},
        {"false is recorded, never applied", true, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        TComponent window(nullptr);
        auto* s = new TRecordingSource(&window, caseLog);
        s->SetActive(c.activeBefore);
        caseLog.clear();
        // The source is owned by the window, and loading is begun on the window, yet it is the
        // source's own SetActive that holds back. It has to be created before this call for the
        // state to reach it.
        window.BeginLoading();
        s->SetActive(c.setWhileLoading);
        EXPECT_EQ(s->Active(), c.activeBefore) << "changed while loading";
        EXPECT_TRUE(caseLog.empty());
        // Called on the source itself, which is where the recorded value is applied.
        s->Loaded();
        EXPECT_EQ(caseLog, c.expected);
        EXPECT_EQ(s->Active(), c.activeAfter);
    }
}

// ---------------------------------------------------------------------------------------------
// Form source: passes, typed operations, linking, destruction

class FormSourceTest : public ::testing::Test
{
protected:
    Log log;
    // The order of these members matters. The initializer of formSource calls makeFormSource,
    // which uses window and pref, so both must be constructed before it.
    TComponent window{nullptr};
    TRecordingSource* pref = new TRecordingSource(nullptr, log);
    // The preference source has no owner and is freed by this holder. A test can reset the holder
    // early to see how the form source copes with losing it.
    std::unique_ptr<TRecordingSource> prefHolder{pref};
    TKVIniFormSource* formSource = makeFormSource("FormSource", true);

    // Without this body the members would go in reverse order, and prefHolder would free the
    // preference source while the window still held components that refer to it.
    ~FormSourceTest() override
    {
        // The window's components go first: the preference source outlives every pass.
        window.DestroyComponents();
    }

    // The window owns the new source. Switching AutoLink on here can link components that already
    // exist in the window and have no source yet, so the moment of the call matters as well as the
    // flag.
    TKVIniFormSource* makeFormSource(const QString& name, bool autoLink)
    {
        auto* fs = new TKVIniFormSource(&window);
        fs->SetName(name);
        fs->SetAutoLink(autoLink);
        fs->SetPrefSource(pref);
        return fs;
    }

    // Builds a persister with one property, stored as Sec/Count, and prefixes its log entries with
    // its name. Nothing links it explicitly: it finds the form source while being constructed,
    // provided one with AutoLink on is in the window. A null target is allowed.
    TGadgetPersister* makePersister(const std::string& name, TGadget* target)
    {
        auto* p = new TGadgetPersister(&window, QString::fromStdString(name));
        p->SetIniSection(QStringLiteral("Sec"));
        p->count = p->AddSimpleProperty(QStringLiteral("Count"), true, true);
        p->SetTarget(target);
        p->CheckLoad = checked(log, name + ".CheckLoad");
        p->BeforeLoad = logged(log, name + ".BeforeLoad");
        p->AfterLoad = logged(log, name + ".AfterLoad");
        p->CheckSave = checked(log, name + ".CheckSave");
        p->BeforeSave = logged(log, name + ".BeforeSave");
        p->AfterSave = logged(log, name + ".AfterSave");
        return p;
    }

    // The texts have no prefix, which sets the form source's and preference source's entries apart
    // from those of the persisters, such as "A.BeforeLoad".
    void watchFormSource()
    {
        formSource->CheckLoad = checked(log, "CheckLoad");
        formSource->BeforeLoad = logged(log, "BeforeLoad");
        formSource->AfterLoad = logged(log, "AfterLoad");
        formSource->CheckSave = checked(log, "CheckSave");
        formSource->BeforeSave = logged(log, "BeforeSave");
        formSource->AfterSave = logged(log, "AfterSave");
        pref->OnStartIni = logged(log, "OnStartIni");
        pref->OnFinishIni = logged(log, "OnFinishIni");
    }

    // Copies the list so that a test can compare its content and its order in one go.
    std::vector<TKVIniComponent*> linked(TKVIniFormSource* fs) const
    {
        std::vector<TKVIniComponent*> result;
        for (int i = 0; i < fs->LinkedCount(); ++i)
            result.push_back(fs->Linked(i));
        return result;
    }
};

// Both persisters share one gadget and one section, so each pass touches Sec/Count twice. The load
// finds no such key and leaves the count at 0, which is why the save then writes 0.
TEST_F(FormSourceTest, Pass_Should_RunItsEventsAndTheLinkedComponentsInOrder)
{
    auto* g = new TGadget(&window, QStringLiteral("G"));
    makePersister("A", g);
    makePersister("B", g);
    watchFormSource();
    // An inactive source with AutoActive makes the batch visible in the log. The store is opened
    // after BeforeLoad and closed before AfterLoad, so the form source's own outer events run with
    // the store shut.
    pref->SetAutoActive(true);
    pref->SetActive(false);

    struct Case
    {
        const char* name;
        std::function<void()> run;
        Log expected;
    };
    const Case cases[] = {
        {"load",
         [&] { formSource->Load(); },
         {"CheckLoad", "BeforeLoad", "open (active)", "OnStartIni", "A.CheckLoad", "A.BeforeLoad",
          "ReadInteger Sec/Count", "A.AfterLoad", "B.CheckLoad", "B.BeforeLoad", "ReadInteger Sec/Count",
          "B.AfterLoad", "OnFinishIni", "close (inactive)", "AfterLoad"}},
        {"save",
         [&] { formSource->Save(); },
         {"CheckSave", "BeforeSave", "open (active)", "OnStartIni", "A.CheckSave", "A.BeforeSave",
          "WriteInteger Sec/Count=0", "A.AfterSave", "B.CheckSave", "B.BeforeSave", "WriteInteger Sec/Count=0",
          "B.AfterSave", "OnFinishIni", "close (inactive)", "AfterSave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.run();
        EXPECT_EQ(log, c.expected);
    }
}

// The preference source is active here, so the batch neither opens nor closes it, and only the
// events remain in the log.
TEST_F(FormSourceTest, Pass_WithoutLinkedComponents_Should_StillFireEveryEvent)
{
    watchFormSource();
    formSource->Load();
    formSource->Save();
    EXPECT_EQ(log, (Log{"CheckLoad", "BeforeLoad", "OnStartIni", "OnFinishIni", "AfterLoad", "CheckSave", "BeforeSave",
                        "OnStartIni", "OnFinishIni", "AfterSave"}));
}

TEST_F(FormSourceTest, Veto_Should_EndThePassSilently_OrSkipOnlyThatComponent)
{
    auto* g = new TGadget(&window, QStringLiteral("G"));
    auto* a = makePersister("A", g);
    makePersister("B", g);
    watchFormSource();

    // A refusal by the form source ends the pass before BeforeLoad, so the store is not even asked
    // to start a batch.
    formSource->CheckLoad = checked(log, "CheckLoad (refused)", false);
    formSource->Load();
    EXPECT_EQ(log, (Log{"CheckLoad (refused)"}));

    log.clear();
    // Without a check handler the pass is allowed. A refusal by component A then drops only its
    // own entries; B is loaded and the batch is finished as usual.
    formSource->CheckLoad = nullptr;
    a->CheckLoad = checked(log, "A.CheckLoad (refused)", false);
    formSource->Load();
    EXPECT_EQ(log, (Log{"BeforeLoad", "OnStartIni", "A.CheckLoad (refused)", "B.CheckLoad", "B.BeforeLoad",
                        "ReadInteger Sec/Count", "B.AfterLoad", "OnFinishIni", "AfterLoad"}));

    // A check handler that leaves isOK alone lets the pass run.
    log.clear();
    formSource->CheckSave = [](TObject*, bool&) {};
    formSource->Save();
    // Two writes mean that both components were saved. A refuses only loading; its CheckSave
    // handler still allows the pass.
    EXPECT_EQ(std::count(log.begin(), log.end(), "WriteInteger Sec/Count=0"), 2);
}

TEST_F(FormSourceTest, ErrorInsideAPass_Should_SkipTheRest_And_LeaveTheSourceAsStartIniMadeIt)
{
    auto* g = new TGadget(&window, QStringLiteral("G"));
    makePersister("A", g);
    makePersister("B", g);
    watchFormSource();
    pref->SetAutoActive(true);
    pref->SetActive(false);
    // The first write raises, so the log stops at A's attempt: no A.AfterSave, nothing of B, no
    // OnFinishIni and no AfterSave. As FinishIni is not reached, the store that StartIni opened
    // stays open.
    pref->failWrites = true;
    log.clear();

    EXPECT_EQ(raised<Exception>([&] { formSource->Save(); }), "Unable to write to memory");
    EXPECT_EQ(log, (Log{"CheckSave", "BeforeSave", "open (active)", "OnStartIni", "A.CheckSave", "A.BeforeSave",
                        "WriteInteger Sec/Count=0"}));
    EXPECT_TRUE(pref->Active());
}

// The missing source is noticed before CheckLoad or CheckSave is asked, so the log stays empty.
// The typed operations raise the same message and do not fall back to the default they were given.
TEST_F(FormSourceTest, WithoutPrefSource_PassesAndTypedOperations_Should_RaiseMessage4_BeforeAnyEvent)
{
    watchFormSource();
    formSource->SetPrefSource(nullptr);
    const std::function<void()> ops[] = {
        [&] { formSource->Load(); },
        [&] { formSource->Save(); },
        [&] { formSource->WriteBool("S", "K", true); },
        [&] { formSource->ReadBool("S", "K", true); },
        [&] { formSource->WriteInteger("S", "K", 1); },
        [&] { formSource->ReadInteger("S", "K", 7); },
        [&] { formSource->WriteString("S", "K", "v"); },
        [&] { formSource->ReadString("S", "K", "d"); },
    };
    for (std::size_t i = 0; i < std::size(ops); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(iniError(ops[i]), "No assigned TIniPrefSource");
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(FormSourceTest, TypedOperations_Should_ForwardTheirArgumentsAndResultsUnchanged)
{
    pref->Put("Opts", "Count", "42");
    pref->Put("Opts", "Name", "Tovra");
    pref->Put("Opts", "On", "0");
    // The log shows "opts/COUNT" as passed, so the form source does not change the spelling.
    // Matching it to Opts/Count is the work of the recording source.
    EXPECT_EQ(formSource->ReadInteger("opts", "COUNT", 7), 42);
    EXPECT_EQ(formSource->ReadInteger("Opts", "Missing", -7), -7);
    EXPECT_EQ(formSource->ReadString("Opts", "Name", "d"), "Tovra");
    EXPECT_FALSE(formSource->ReadBool("Opts", "On", true));
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest value
    // cannot be written as a plain int literal with a minus sign.
    formSource->WriteInteger("Opts", "N", -2147483647 - 1);
    formSource->WriteBool("Opts", "B", true);
    formSource->WriteString("Opts", "S", " spaced ");
    EXPECT_EQ(log, (Log{"ReadInteger opts/COUNT", "ReadInteger Opts/Missing", "ReadString Opts/Name",
                        "ReadBool Opts/On", "WriteInteger Opts/N=-2147483648", "WriteBool Opts/B=1",
                        "WriteString Opts/S= spaced "}));
}

// A component looks for a form source once, while it is being constructed. With two AutoLink
// sources in the window the one created last gets it, so First and Second stay with the original
// source and Third goes to Later.
TEST_F(FormSourceTest, Linking_Should_FollowAutoLinkAtConstruction_AndTheLastAutoLinkSourceWins)
{
    auto* first = new TGadgetPersister(&window, QStringLiteral("First"));
    EXPECT_EQ(first->IniSource(), formSource);

    makeFormSource("Quiet", false);
    auto* second = new TGadgetPersister(&window, QStringLiteral("Second"));
    EXPECT_EQ(second->IniSource(), formSource) << "a source without AutoLink links nothing";

    auto* later = makeFormSource("Later", true);
    // Switching AutoLink on leaves components that are linked elsewhere alone.
    EXPECT_EQ(first->IniSource(), formSource);
    auto* third = new TGadgetPersister(&window, QStringLiteral("Third"));
    EXPECT_EQ(third->IniSource(), later);
    EXPECT_EQ(linked(formSource), (std::vector<TKVIniComponent*>{first, second}));
    EXPECT_EQ(linked(later), (std::vector<TKVIniComponent*>{third}));
}

TEST_F(FormSourceTest, SetIniSource_Should_MoveTheComponentBetweenLists)
{
    auto* other = makeFormSource("Other", false);
    auto* a = new TGadgetPersister(&window, QStringLiteral("A"));
    auto* b = new TGadgetPersister(&window, QStringLiteral("B"));
    // The link is kept on both sides, as the component's pointer and as an entry in the source's
    // list. Moving has to take the component off the old list as well as put it on the new one.
    a->SetIniSource(other);
    EXPECT_EQ(linked(formSource), (std::vector<TKVIniComponent*>{b}));
    EXPECT_EQ(linked(other), (std::vector<TKVIniComponent*>{a}));
    a->SetIniSource(other);
    EXPECT_EQ(linked(other), (std::vector<TKVIniComponent*>{a})) << "set twice, listed once";
    a->SetIniSource(nullptr);
    EXPECT_TRUE(linked(other).empty());
    EXPECT_EQ(a->IniSource(), nullptr);
}

TEST_F(FormSourceTest, AutoLink_SwitchedOn_Should_LinkUnlinkedComponents_OnlyOnTheFirstSwitch)
{
    // Both sources have AutoLink off when A is created, so A starts without a source. B is linked
    // by hand, to show that switching AutoLink on elsewhere does not take it over.
    auto* quiet = makeFormSource("Quiet", false);
    formSource->SetAutoLink(false);
    auto* a = new TGadgetPersister(&window, QStringLiteral("A"));
    auto* b = new TGadgetPersister(&window, QStringLiteral("B"));
    ASSERT_EQ(a->IniSource(), nullptr);
    b->SetIniSource(formSource);

    quiet->SetAutoLink(true);
    EXPECT_EQ(a->IniSource(), quiet);
    EXPECT_EQ(b->IniSource(), formSource);

    // Unlinks A again, so that the next line would link it once more if setting an unchanged value
    // had an effect.
    a->SetIniSource(nullptr);
    quiet->SetAutoLink(true); // already on: nothing happens
    EXPECT_EQ(a->IniSource(), nullptr);
    quiet->SetAutoLink(false); // switching off unlinks nothing
    EXPECT_EQ(linked(formSource), (std::vector<TKVIniComponent*>{b}));
}

TEST_F(FormSourceTest, Destroying_Should_LeaveEveryLinkedComponentUnlinked)
{
    auto* a = new TGadgetPersister(&window, QStringLiteral("A"));
    auto* b = new TGadgetPersister(&window, QStringLiteral("B"));
    ASSERT_EQ(formSource->LinkedCount(), 2);
    formSource->Free();
    // The object is gone after Free, so the fixture's pointer is cleared. The fixture's destructor
    // works through the window and does not need it.
    formSource = nullptr;
    EXPECT_EQ(a->IniSource(), nullptr);
    EXPECT_EQ(b->IniSource(), nullptr);
    // The component has neither a source nor a target, and a pass over it does nothing.
    EXPECT_NO_THROW(a->LoadPrefs());
}

TEST_F(FormSourceTest, Destroying_WithAnInconsistentList_Should_RaiseMessage1_AndStillFreeSafely)
{
    auto* quiet = makeFormSource("Quiet", false);
    auto* a = new TGadgetPersister(&window, QStringLiteral("Gauge"));
    ASSERT_EQ(a->IniSource(), formSource);
    // Puts the component on the second list while its IniSource still names the first source.
    // Destroying the second source finds the two sides in disagreement and names the component in
    // the message.
    quiet->LinkComponent(a); // listed without pointing there
    EXPECT_EQ(iniError([&] { quiet->Free(); }),
              "Internal Assertion failed: Linked IniComponent Gauge incorrectly linked");
    EXPECT_EQ(a->IniSource(), formSource);
    // The form source and the persister are left. Had the failing source survived its own
    // exception, the count would be 3.
    EXPECT_EQ(window.ComponentCount(), 2) << "the failing source was freed all the same";
}

// The notifications are sent by hand, without destroying anything, so the reaction of each side
// can be seen alone. The component compares the removed object with its own source: Other changes
// nothing, while its real source clears the pointer and the list entry.
TEST_F(FormSourceTest, RemovalNotification_Should_UnlinkOnlyFromTheLinkedSource)
{
    auto* other = makeFormSource("Other", false);
    auto* a = new TGadgetPersister(&window, QStringLiteral("A"));
    formSource->Notification(a, TOperation::opRemove); // the form source ignores removals
    EXPECT_EQ(linked(formSource), (std::vector<TKVIniComponent*>{a}));
    a->Notification(other, TOperation::opRemove);
    EXPECT_EQ(a->IniSource(), formSource);
    a->Notification(formSource, TOperation::opRemove);
    EXPECT_EQ(a->IniSource(), nullptr);
    EXPECT_TRUE(linked(formSource).empty());
}

// The form source has to drop its pointer when the preference source is freed, both when the two
// share a window and when the preference source has no owner at all. A kept pointer would make the
// next pass use a freed object.
TEST_F(FormSourceTest, FreedPrefSource_Should_BeForgotten_SoALaterPassRaisesMessage4)
{
    auto* own = new TRecordingSource(&window, log);
    formSource->SetPrefSource(own);
    own->Free();
    EXPECT_EQ(formSource->PrefSource(), nullptr);
    EXPECT_EQ(iniError([&] { formSource->Load(); }), "No assigned TIniPrefSource");

    // Seen from another window as well.
    formSource->SetPrefSource(pref);
    // Frees the source through its holder, which is empty afterwards, so the fixture does not free
    // it a second time.
    prefHolder.reset();
    pref = nullptr;
    EXPECT_EQ(formSource->PrefSource(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Persistence component: target, form-wide mode, load and save of one target

class IniComponentTest : public FormSourceTest
{
protected:
    // Created after the members of the base fixture, so in the window's list the gadget comes
    // after the form source and before anything a test adds.
    TGadget* gadget = new TGadget(&window, QStringLiteral("G"));
};

TEST_F(IniComponentTest, SetTarget_Should_AcceptOnlyHandledClasses_AndNothingInFormWideMode)
{
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    auto* big = new TBigGadget(&window, QStringLiteral("Big"));
    auto* plain = new TComponent(&window);

    p->SetTarget(plain);
    EXPECT_EQ(p->Target(), nullptr) << "unhandled class";
    p->SetTarget(big);
    EXPECT_EQ(p->Target(), big) << "a descendant is handled";
    p->SetTarget(nullptr);
    EXPECT_EQ(p->Target(), nullptr);
    p->SetTarget(gadget);
    p->SetFormWide(true);
    EXPECT_EQ(p->Target(), nullptr) << "form-wide mode clears the target";
    p->SetTarget(gadget);
    EXPECT_EQ(p->Target(), nullptr);

    // With a null class there is nothing to compare with, so even a gadget is refused.
    TGadgetPersister unhandled(nullptr, QStringLiteral("U"), nullptr);
    EXPECT_FALSE(unhandled.HandlesComponent(gadget));
}

// In form-wide mode the persister makes each handled component its target in turn, which is why
// the handler can read Target. The window also holds a form source, the persister and a plain
// component, and these are passed over.
TEST_F(IniComponentTest, FormWide_Should_VisitEveryHandledComponentOfTheOwner_InOrder)
{
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    p->SetIniSection(QStringLiteral("Sec"));
    p->count = p->AddSimpleProperty(QStringLiteral("Count"), true, true);
    auto* big = new TBigGadget(&window, QStringLiteral("Big"));
    new TComponent(&window);
    auto* last = new TGadget(&window, QStringLiteral("Last"));
    gadget->SetCount(1);
    big->SetCount(2);
    last->SetCount(3);
    p->SetFormWide(true);
    p->CheckSave = [&](TObject*, bool& isOK) {
        log.push_back("check " + str(p->Target()->Name()));
        // Refuses only Big. The log then has its check but no write of 2, and Last is still
        // visited and writes 3.
        isOK = p->Target() != big; // a refused target is skipped, the next still visited
    };

    formSource->Save();
    EXPECT_EQ(log, (Log{"check G", "WriteInteger Sec/Count=1", "check Big", "check Last",
                        "WriteInteger Sec/Count=3"}));
    // The target is not cleared after the pass; it stays at the last component visited.
    EXPECT_EQ(p->Target(), last);

    // A window that owns nothing handled: nothing happens, nothing raises.
    TComponent empty(nullptr);
    // This window has no form source, so the persister is also unlinked. With nothing to visit,
    // that does not raise either.
    auto* lonely = new TGadgetPersister(&empty, QStringLiteral("Lonely"));
    lonely->SetFormWide(true);
    EXPECT_NO_THROW(lonely->LoadPrefs());
    EXPECT_EQ(lonely->Target(), nullptr);
}

// Calling LoadTarget or SaveTarget directly demands a target, while LoadPrefs treats a missing one
// as nothing to do.
TEST_F(IniComponentTest, LoadOrSaveTarget_WithoutTarget_Should_RaiseMessage12_BeforeAnyEvent)
{
    auto* p = makePersister("P", nullptr);
    EXPECT_EQ(iniError([&] { p->LoadTarget(); }), "No assigned TComponent");
    EXPECT_EQ(iniError([&] { p->SaveTarget(); }), "No assigned TComponent");
    EXPECT_TRUE(log.empty());
    EXPECT_NO_THROW(p->LoadPrefs()) << "a pass skips a component without target";
}

TEST_F(IniComponentTest, UnlinkedComponent_Should_RaiseAClearError_WhenItsTargetIsLoaded)
{
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    p->AddGadgetProperties();
    p->SetTarget(gadget);
    // Loading would read through the form source, so an unlinked persister with a target has to
    // stop with a message here instead of following a null pointer.
    p->SetIniSource(nullptr);
    EXPECT_EQ(iniError([&] { p->LoadTarget(); }), "No assigned TKVIniFormSource");
    EXPECT_EQ(iniError([&] { p->SaveTarget(); }), "No assigned TKVIniFormSource");
}

// One target belongs to another owner and one to the persister's own window. Both have to be
// forgotten when freed, so being told cannot depend on sharing an owner.
TEST_F(IniComponentTest, FreedTarget_Should_BeForgotten_SoTheNextPassSkipsIt)
{
    TComponent elsewhere(nullptr);
    auto* far = new TGadget(&elsewhere, QStringLiteral("Far"));
    auto* p = makePersister("P", far);
    auto* q = makePersister("Q", gadget);
    far->Free();
    gadget->Free();
    EXPECT_EQ(p->Target(), nullptr);
    EXPECT_EQ(q->Target(), nullptr);
    log.clear();
    formSource->Load();
    EXPECT_EQ(std::count(log.begin(), log.end(), "P.CheckLoad"), 0);
}

// ---------------------------------------------------------------------------------------------
// Persisted properties

TEST_F(IniComponentTest, SimpleProperty_Should_RecallIntoTheTarget_AndWriteBackEvenWhenTheKeyIsMissing)
{
    auto* p = makePersister("P", gadget);
    p->label = p->AddSimpleProperty(QStringLiteral("Label"), true, true);
    gadget->SetCount(5);
    gadget->SetLabel(QStringLiteral("old"));
    // The set-up calls above have already raised the counters, so they are put back to 0 before
    // the recall is measured.
    gadget->countSets = gadget->labelSets = 0;

    // Neither key exists yet. The property passes the current value as the default, gets it back
    // and writes it to the target: 5 is read as 5, and the setter still runs once.
    p->LoadTarget();
    EXPECT_EQ(gadget->Count(), 5);
    EXPECT_EQ(gadget->Label(), "old");
    EXPECT_EQ(gadget->countSets, 1) << "the setter runs with the unchanged value";
    EXPECT_EQ(gadget->labelSets, 1);

    pref->Put("Sec", "Count", "9");
    pref->Put("Sec", "Label", "new");
    p->LoadTarget();
    EXPECT_EQ(gadget->Count(), 9);
    EXPECT_EQ(gadget->Label(), "new");
}

TEST_F(IniComponentTest, PropertySection_And_Identifier_Should_DecideWhereValuesGo)
{
    struct Case
    {
        const char* name;
        std::function<void(TKVIniProperty*)> setUp;
        std::string expectedKey;
        std::string expectedSectionText; // what Section reads
        bool parentSection;
    };
    const Case cases[] = {
        {"component's section", [](TKVIniProperty*) {}, "Sec/Count", "", true},
        {"own section", [](TKVIniProperty* q) { q->SetSection("Own"); }, "Own/Count", "Own", false},
        {"own section cleared again",
         [](TKVIniProperty* q) {
             // Setting a section of its own takes the property off the component's section, and
             // clearing it puts the property back. SetParentSection(true) has the same effect as
             // clearing.
             q->SetSection("Own");
             q->SetSection("");
         },
         "Sec/Count",
         "",
         true},
        {"parent section switched back on",
         [](TKVIniProperty* q) {
             q->SetSection("Own");
             q->SetParentSection(true);
         },
         "Sec/Count",
         "",
         true},
        {"parent section off, no section", [](TKVIniProperty* q) { q->SetParentSection(false); }, "/Count", "",
         false},
        {"other identifier", [](TKVIniProperty* q) { q->SetIdentifier("Total"); }, "Sec/Total", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = makePersister("P", gadget);
        // With the events removed, the log holds just the write whose key is being checked.
        p->CheckSave = nullptr;
        p->BeforeSave = nullptr;
        p->AfterSave = nullptr;
        c.setUp(p->count);
        EXPECT_EQ(str(p->count->GetSection()), c.expectedSectionText);
        EXPECT_EQ(p->count->ParentSection(), c.parentSection);
        log.clear();
        p->SaveTarget();
        EXPECT_EQ(log, (Log{"WriteInteger " + c.expectedKey + "=0"}));
        // Each case builds a new persister, so the settings of one case do not carry over to the
        // next.
        p->Free();
    }
}

TEST_F(IniComponentTest, SimpleProperty_Lookup_Should_BeCaseBlind_AndKeepTheGivenNameAsKey)
{
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    TKVIniSimpleProperty* q = p->AddSimpleProperty(QStringLiteral("count"), true, false);
    // The lookup finds the published property under its registered spelling, Count, but the key in
    // the store remains the "count" that was asked for. The last two arguments above are the store
    // flag and the recall flag, in that order.
    EXPECT_EQ(q->PropInfo()->Name, "Count");
    EXPECT_EQ(q->Identifier(), "count");
    EXPECT_EQ(q->PropName(), "count");
    EXPECT_TRUE(q->StorePref());
    EXPECT_FALSE(q->RecallPref());
    EXPECT_EQ(q->Kind(), ipkOrdinal);
}

TEST_F(IniComponentTest, SimpleProperty_Should_AcceptOrdinalAndStringKindsOnly)
{
    // Indexed by the type-kind code: entry 0 belongs to K0 and entry 12 to K12. A new kind needs
    // an entry here and a wider loop in registerKinds.
    const TIniPropKind expected[] = {ipkNone,   ipkOrdinal, ipkOrdinal, ipkOrdinal, ipkNone, ipkString, ipkOrdinal,
                                     ipkNone,   ipkNone,    ipkOrdinal, ipkString,  ipkNone, ipkNone};
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"), TKinds::StaticClass());
    TKinds kinds(nullptr);
    EXPECT_TRUE(p->HandlesComponent(&kinds));
    for (int code = 0; code <= tkVariant; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(TKVIniSimpleProperty::KindOf(static_cast<TTypeKind>(code)), expected[code]);
        const std::string error = iniError([&] { p->AddSimpleProperty(QStringLiteral("K%1").arg(code), true, true); });
        EXPECT_EQ(error, expected[code] == ipkNone ? "Property type not handled by TKVIniSimpleProperty" : "no error");
    }
    // A code far outside the known range is treated like an unsupported kind.
    EXPECT_EQ(TKVIniSimpleProperty::KindOf(static_cast<TTypeKind>(200)), ipkNone);
    // Seven of the thirteen entries in the table differ from ipkNone, and these are the properties
    // that were added. The six refused ones must not leave a half-made entry in the list.
    EXPECT_EQ(p->PropertyCount(), 7) << "a failed construction adds nothing";

    // Font is published, but as a class.
    auto* g = new TGadgetPersister(&window, QStringLiteral("G"));
    // Two different failures: Font is found but has a kind that a simple property cannot convert,
    // while Colour is not published at all.
    EXPECT_EQ(iniError([&] { g->AddSimpleProperty(QStringLiteral("Font"), true, true); }),
              "Property type not handled by TKVIniSimpleProperty");
    EXPECT_EQ(iniError([&] { g->AddSimpleProperty(QStringLiteral("Colour"), true, true); }),
              "Requested Property not found by TKVIniSimpleProperty");
}

// The flag is looked at before the target. A property that is switched off can be recalled or
// stored without a target, and one that is switched on raises.
TEST_F(IniComponentTest, SimpleProperty_WithoutTarget_Should_RaiseMessage12_UnlessItsFlagIsOff)
{
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    TKVIniSimpleProperty* q = p->AddSimpleProperty(QStringLiteral("Count"), true, true);
    EXPECT_EQ(iniError([&] { q->Recall(); }), "No assigned TComponent");
    EXPECT_EQ(iniError([&] { q->Store(); }), "No assigned TComponent");
    q->SetRecallPref(false);
    q->SetStorePref(false);
    EXPECT_EQ(iniError([&] { q->Recall(); }), "no error");
    EXPECT_EQ(iniError([&] { q->Store(); }), "no error");
}

TEST_F(IniComponentTest, SimpleProperty_ValueText_Should_ConvertTheTargetsValue)
{
    auto* p = makePersister("P", gadget);
    gadget->SetCount(-12);
    EXPECT_EQ(p->count->GetValueText(), "-12");
    p->count->SetValueText("31");
    EXPECT_EQ(gadget->Count(), 31);
    // The whole text must be a number; a valid beginning such as 12 is not enough.
    EXPECT_THROW(p->count->SetValueText("12abc"), EConvertError);
}

TEST_F(IniComponentTest, FontProperty_Store_Should_WriteSixKeysFollowingTheStem_AsItsFlagsSay)
{
    struct Case
    {
        const char* name;
        std::function<void(TKVIniFontProperty*)> setUp;
        Log expected;
    };
    // Keys are made from the identifier, a dot and the part: the stem "Font" gives Font.Name and
    // "Face" gives Face.Name. StoreStyle governs all four style keys together, and each one is
    // written even when it is off, so a later recall can clear it.
    const Case cases[] = {
        {"all flags on, only italic set",
         [](TKVIniFontProperty*) {},
         {"WriteString Sec/Font.Name=Arial", "WriteInteger Sec/Font.Size=12", "WriteBool Sec/Font.Bold=0",
          "WriteBool Sec/Font.Italic=1", "WriteBool Sec/Font.Underline=0", "WriteBool Sec/Font.StrikeOut=0"}},
        {"style off",
         [](TKVIniFontProperty* f) { f->StoreStyle = false; },
         {"WriteString Sec/Font.Name=Arial", "WriteInteger Sec/Font.Size=12"}},
        {"name and size off",
         [](TKVIniFontProperty* f) { f->StoreFont = f->StoreSize = false; },
         {"WriteBool Sec/Font.Bold=0", "WriteBool Sec/Font.Italic=1", "WriteBool Sec/Font.Underline=0",
          "WriteBool Sec/Font.StrikeOut=0"}},
        {"other stem and section",
         [](TKVIniFontProperty* f) {
             f->SetIdentifier("Face");
             f->SetSection("Look");
             f->StoreStyle = false;
         },
         {"WriteString Look/Face.Name=Arial", "WriteInteger Look/Face.Size=12"}},
    };
    gadget->Font()->SetName(QStringLiteral("Arial"));
    gadget->Font()->SetSize(12);
    gadget->Font()->SetStyle(fsItalic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
        p->SetIniSection(QStringLiteral("Sec"));
        p->AddGadgetProperties();
        // The two simple properties are switched off so that only font keys reach the log.
        p->count->SetStorePref(false);
        p->label->SetStorePref(false);
        p->SetTarget(gadget);
        c.setUp(p->font);
        log.clear();
        p->SaveTarget();
        EXPECT_EQ(log, c.expected);
        p->Free();
    }
}

TEST_F(IniComponentTest, FontProperty_Recall_Should_SetOrClearEachPresentFlag_AndKeepMissingOnes)
{
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    p->SetIniSection(QStringLiteral("Sec"));
    p->AddGadgetProperties();
    p->SetTarget(gadget);
    TFont* font = gadget->Font();
    font->SetName(QStringLiteral("Arial"));
    font->SetSize(10);
    // Bold and underline are on at the start. The stored 0 clears bold, the stored 1s set italic
    // and strike-out, and underline has no key and keeps its value, which gives italic, underline
    // and strike-out.
    font->SetStyle(fsBold | fsUnderline);
    pref->Put("Sec", "Font.Name", "Courier");
    pref->Put("Sec", "Font.Size", "14");
    pref->Put("Sec", "Font.Bold", "0");
    pref->Put("Sec", "Font.Italic", "1");
    pref->Put("Sec", "Font.StrikeOut", "1"); // as written; read back as Font.Strikeout
    log.clear();

    p->LoadTarget();
    EXPECT_EQ(font->Name(), "Courier");
    EXPECT_EQ(font->Size(), 14);
    EXPECT_EQ(font->Style(), fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(log, (Log{"ReadInteger Sec/Count", "ReadString Sec/Label", "ReadString Sec/Font.Name",
                        "ReadInteger Sec/Font.Size", "ReadBool Sec/Font.Bold", "ReadBool Sec/Font.Italic",
                        "ReadBool Sec/Font.Underline", "ReadBool Sec/Font.Strikeout"}));

    // Recall flags off: the font keeps what it has.
    p->font->RecallFont = p->font->RecallSize = p->font->RecallStyle = false;
    // Courier is still in the source, so finding Arial after the load shows that nothing was
    // recalled.
    font->SetName(QStringLiteral("Arial"));
    p->LoadTarget();
    EXPECT_EQ(font->Name(), "Arial");
}

TEST_F(IniComponentTest, FontProperty_WithoutComponentOrTarget_Should_RaiseInsteadOfReachingNull)
{
    // Has neither a component nor a way to reach a font. The missing component is reported before
    // the empty getter could be called; in the last check a component exists and only its target
    // is missing.
    TKVIniFontProperty orphan(nullptr, {}, QStringLiteral("Font"));
    EXPECT_EQ(iniError([&] { orphan.Store(); }), "No assigned TKVIniComponent");
    EXPECT_EQ(orphan.Kind(), ipkFont);
    EXPECT_EQ(orphan.Identifier(), "Font");
    auto* p = new TGadgetPersister(&window, QStringLiteral("P"));
    p->AddGadgetProperties();
    EXPECT_EQ(iniError([&] { p->font->Recall(); }), "No assigned TComponent");
}

TEST(IniProperty, PublishedProperties_Should_BeFoundInTheRegistry)
{
    struct Case
    {
        TClass cls;
        const char* name;
        TTypeKind kind;
    };
    // Strings are published as tkLString and booleans as tkEnumeration. "autoactive" is written in
    // lower case to show that the lookup ignores case.
    const Case cases[] = {
        {TKVIniFile::StaticClass(), "IniFile", tkLString},   {TKVIniFile::StaticClass(), "autoactive", tkEnumeration},
        {TKVIniFormSource::StaticClass(), "AutoLink", tkEnumeration},
        {TKVIniFormSource::StaticClass(), "PrefSource", tkClass},
        {TKVIniForm::StaticClass(), "PrefFont", tkClass},     {TKVIniForm::StaticClass(), "IniSection", tkLString},
        {TKVIniSimpleProperty::StaticClass(), "Section", tkLString},
        {TKVIniSimpleProperty::StaticClass(), "RecallPref", tkEnumeration},
        {TKVIniFontProperty::StaticClass(), "StoreStyle", tkEnumeration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* info = GetPropInfo(c.cls, QString::fromLatin1(c.name));
        // Stops the test on a missing property, since the next line reads through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Kind, c.kind);
    }
    // A font property has separate flags for name, size and style, and does not publish the single
    // flag of a simple property.
    EXPECT_EQ(GetPropInfo(TKVIniFontProperty::StaticClass(), QStringLiteral("StorePref")), nullptr);

    // Setting through the registry goes through the writers.
    TKVIniProperty q(nullptr);
    // ParentSection turning false is the sign that the setter ran. Writing the field alone would
    // have changed the section and left the property on its component's section.
    SetStrProp(&q, GetPropInfo(&q, QStringLiteral("Section")), QStringLiteral("Own"));
    EXPECT_FALSE(q.ParentSection());
    EXPECT_EQ(q.GetSection(), "Own");
}

// ---------------------------------------------------------------------------------------------
// TKVIniFile on real files

class IniFileSourceTest : public ::testing::Test
{
protected:
    // Declared before the source, so it is destroyed after it. The source may still write its file
    // when it goes, and needs the folder for that.
    QTemporaryDir dir;
    TKVIniFile source{nullptr};

    QString path(const QString& name) const { return dir.filePath(name); }
    // The "(missing)" text keeps a file that does not exist apart from one that is empty.
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // Returns void because a fatal gtest assertion can only be used in such a function. If it
    // fails, only this helper is left; the test itself goes on.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(IniFileSourceTest, IniFile_Should_OpenAStoreWhenActive_AndReopenOnlyOnAnotherName)
{
    // The source is active from the start but has no store yet, since it has no file name. Being
    // active and having a store are two separate things.
    EXPECT_TRUE(source.Active());
    EXPECT_EQ(source.Ini(), nullptr);

    source.SetIniFile(path("a.ini"));
    TIniFile* first = source.Ini();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FileName(), path("a.ini"));
    source.SetIniFile(path("a.ini"));
    // The pointer is compared, not the name, because a store that had been closed and reopened
    // would have the same name.
    EXPECT_EQ(source.Ini(), first) << "the same name changes nothing";

    source.SetIniFile(path("b.ini"));
    ASSERT_NE(source.Ini(), nullptr);
    EXPECT_EQ(source.Ini()->FileName(), path("b.ini"));
    source.SetIniFile(path("B.ini")); // compared exactly
    EXPECT_EQ(source.Ini()->FileName(), path("B.ini"));

    source.SetActive(false);
    EXPECT_EQ(source.Ini(), nullptr);
    source.SetIniFile(path("c.ini"));
    EXPECT_EQ(source.Ini(), nullptr) << "inactive: the name is only recorded";
    EXPECT_EQ(source.IniFile(), path("c.ini"));
}

TEST_F(IniFileSourceTest, InactiveWithAutoActive_Should_OpenTheStoreForOneOperation_ThenCloseIt)
{
    // Left is hexadecimal, 1 * 16 + 15 = 31. Top only begins with a number and so counts as
    // unreadable, which gives the default 5.
    write(path("p.ini"), "[Clock]\nLeft=0x1F\nTop=12abc\n");
    source.SetIniFile(path("p.ini"));
    source.SetAutoActive(true);
    source.SetActive(false);

    EXPECT_EQ(source.ReadInteger("clock", "LEFT", 5), 31);
    EXPECT_FALSE(source.Active());
    EXPECT_EQ(source.Ini(), nullptr);
    EXPECT_EQ(source.ReadInteger("Clock", "Top", 5), 5);

    // Runs as open, write and close. The lines already in the file come out unchanged, even the
    // unreadable one, and the new key goes at the end of its section.
    source.WriteString("Clock", "Caption", "Tovra");
    EXPECT_FALSE(source.Active());
    EXPECT_EQ(contents(path("p.ini")), "[Clock]\nLeft=0x1F\nTop=12abc\nCaption=Tovra\n")
        << "closing the store wrote it";

    // Inside a batch every operation shares the one open store.
    source.StartIni();
    // The pointer is kept to show that the operations in the batch use this one store and do not
    // open their own. The read below also spells the key differently from the write and still
    // finds it.
    TIniFile* store = source.Ini();
    source.WriteBool("Clock", "Font.StrikeOut", true);
    EXPECT_TRUE(source.ReadBool("Clock", "Font.Strikeout", false));
    EXPECT_EQ(source.Ini(), store);
    source.FinishIni();
    EXPECT_EQ(source.Ini(), nullptr);
}

TEST_F(IniFileSourceTest, TypedOperations_Should_Raise_When_TheSourceCannotBeUsed)
{
    struct Case
    {
        const char* name;
        std::function<void(TKVIniFile&)> setUp;
        std::string error;
    };
    const QString file = path("x.ini");
    const Case cases[] = {
        {"inactive without AutoActive",
         [&](TKVIniFile& s) {
             s.SetIniFile(file);
             s.SetActive(false);
         },
         "TKVIniPrefSource Component is not active"},
        {"active but never given a file", [](TKVIniFile&) {}, "No IniFile assigned to TKVIniFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKVIniFile s(nullptr);
        c.setUp(s);
        // Differs between the cases, false for the first and true for the second. The failing
        // operations must leave it as it is.
        const bool activeBefore = s.Active();
        const std::function<void()> ops[] = {
            [&] { s.WriteBool("S", "K", true); },    [&] { s.ReadBool("S", "K", true); },
            [&] { s.WriteInteger("S", "K", 1); },    [&] { s.ReadInteger("S", "K", 1); },
            [&] { s.WriteString("S", "K", "v"); },   [&] { s.ReadString("S", "K", "d"); },
        };
        for (const auto& op : ops)
            EXPECT_EQ(iniError(op), c.error);
        EXPECT_EQ(s.Active(), activeBefore);
    }
    // The first case did open a store on this name and closed it again, but since nothing was
    // written no file was made.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(IniFileSourceTest, RefusedWrite_Should_PassTheStoresError_And_LeaveASourceOpenedByDemandActive)
{
    // An ordinary file takes the place of the folder, so no file can be created below it.
    write(path("plain"), "not a folder");
    const QString file = path("plain/x.ini");
    source.SetIniFile(file);
    source.SetAutoActive(true);
    source.SetActive(false);
    EXPECT_EQ(raised<EIniFileException>([&] { source.WriteInteger("S", "K", 1); }),
              "Unable to write to " + str(file));
    // The error comes up before the source is made inactive again, so the source and its store
    // stay open after the failed operation.
    EXPECT_TRUE(source.Active());
    EXPECT_NE(source.Ini(), nullptr);
}

TEST_F(IniFileSourceTest, FreeingTheSource_Should_WriteTheOpenStore_AndReportARefusal)
{
    auto* s = new TKVIniFile(nullptr);
    s->SetIniFile(path("keep.ini"));
    s->WriteInteger("Clock", "Left", 400);
    // The written value reaches the disk when the open store is closed by freeing the source,
    // without any explicit close.
    s->Free();
    EXPECT_EQ(contents(path("keep.ini")), "[Clock]\nLeft=400\n");

    auto* late = new TKVIniFile(nullptr);
    late->SetIniFile(path("late.ini"));
    late->WriteInteger("Clock", "Left", 1);
    // This can only succeed while no file of that name exists, so it also shows that the value
    // written above is still in memory. The refusal then appears when Free tries to write it.
    ASSERT_TRUE(QDir().mkpath(path("late.ini"))); // the name now holds a folder: no file can go there
    EXPECT_THROW(late->Free(), EIniFileException);
}

} // namespace
