// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The form storage against a stand-in window: a plain QWidget named "Form1" and two checkable
// actions, on the offscreen platform. Each run is one start of the program, from reading the
// file to writing it.

#include "formstorage/formstorage.h"
#include "support/tempfolder.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using formstorage::FormStorage;
using formstorage::ScreenInfo;

namespace {

using testsupport::crlf;
using testsupport::readFile;
using testsupport::writeFile;

// A settings file with these items inside Form1.
std::string settingsWith(std::initializer_list<std::string_view> items)
{
    // The tests compare this text with the saved file byte for byte, so the declaration, the
    // indentation and the CRLF line ends all have to match what the storage writes.
    std::string s = crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>",
                          "<Configuration>", "  <Form1>"});
    for (std::string_view i : items) {
        // Callers pass bare elements; the four spaces put them one level inside Form1, whose own
        // tags are indented by two.
        s += crlf({"    " + std::string(i)});
    }
    return s + crlf({"  </Form1>", "</Configuration>"});
}

// The screen size returns in item names such as NormPos_800x600_, and the 96 in PixelsPerInch, so
// changing either number changes the expected files.
const ScreenInfo kOneScreen{{QRect(0, 0, 800, 600)}, 96};

// Stands for one start of the program. The constructor builds the designed window and registers
// the two check marks, start() restores and shows, and close() saves and lets go of the storage. A
// test that needs a second start makes a new object on the same path, so what carries over is what
// the file holds.
struct ProgramRun
{
    QWidget form;
    QAction ViewZodiac;
    QAction AlwaysOnTop;
    // Qt emits triggered when an action is activated, but not when setChecked() changes it. A
    // count above zero therefore means that a restore went through the click path.
    int triggered = 0;
    QString file;
    // Declared last so that it is destroyed first: the storage points at the form and the actions,
    // and it may still save from them while it is being destroyed.
    std::unique_ptr<FormStorage> storage;

    // The screens are taken by value and copied again into the lambda below, so the source stays
    // valid after the constructor has returned.
    ProgramRun(const fs::path& path, ScreenInfo screens = kOneScreen)
        : file(QString::fromStdString(path.string()))
    {
        // Same name as the <Form1> element that settingsWith() builds.
        form.setObjectName(QStringLiteral("Form1"));
        for (QAction* a : {&ViewZodiac, &AlwaysOnTop}) {
            a->setCheckable(true);
            a->setChecked(true); // as designed
            // The handler captures this, so the object has to stay where it was built.
            QObject::connect(a, &QAction::triggered, [this] { ++triggered; });
        }
        // Part of the design: where the window is placed when nothing is restored.
        form.setGeometry(100, 80, 283, 229);
        storage = std::make_unique<FormStorage>(&form, file);
        // Set before any restore, because the saved placement is checked against these screens;
        // the answers then don't depend on the machine that runs the tests.
        storage->setScreenInfoSource([screens] { return screens; });
        // The order of registration is the order in the file, and the dot in the name becomes an
        // underscore: ViewZodiac.Checked is stored as ViewZodiac_Checked, ahead of
        // AlwaysOnTop_Checked.
        storage->addStoredProp(QStringLiteral("ViewZodiac.Checked"), &ViewZodiac);
        storage->addStoredProp(QStringLiteral("AlwaysOnTop.Checked"), &AlwaysOnTop);
    }

    void start()
    {
        // Restoring comes before show(), so the window first appears at its stored place and not
        // at the designed one.
        storage->restore();
        form.show();
    }

    // Close request, FormClose's marking, then the end of the program.
    void close()
    {
        // The explicit save has to come before the reset, as a failed save can be reported from
        // here by an exception. After the reset nothing in this object writes the file any more,
        // so a test can read or replace it.
        storage->save();
        formstorage::MarkSettingsFileHidden(file);
        storage.reset();
    }
};

class FormStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on to
        // write under an empty path.
        ASSERT_FALSE(m_folder.path().empty());
        dir = m_folder.path();
        // Just the path is set here. The file does not exist until a test or a run writes it,
        // which is what gives the first-run tests their starting point.
        file = dir / "Ovalith.xml";
    }
    testsupport::TempFolder m_folder{"ovalith-form"};
    fs::path dir;
    fs::path file;
};

} // namespace

TEST_F(FormStorageTest, FirstRunWritesEveryItemInOrder)
{
    {
        ProgramRun run(file);
        // A missing file has a status of its own, distinct from Malformed, and is the normal state
        // of a first start.
        EXPECT_EQ(run.storage->loadStatus(), settings::LoadStatus::NoFile);
        run.start();
        EXPECT_EQ(run.form.geometry(), QRect(100, 80, 283, 229)) << "nothing to restore";
        run.close();
    }
    // Positions are stored as left, top, right, bottom, not as width and height: the design 100,80
    // with size 283x229 becomes 100,80,383,309. Each position is written twice, once under the
    // desktop size and once as the generic item.
    EXPECT_EQ(readFile(file), settingsWith({"<FormVersion>0</FormVersion>", "<ShowCmd>1</ShowCmd>",
                                            "<Flags>0</Flags>", "<PixelsPerInch>96</PixelsPerInch>",
                                            "<MinMaxPos_800x600_>-1,-1,-1,-1</MinMaxPos_800x600_>",
                                            "<MinMaxPos>-1,-1,-1,-1</MinMaxPos>",
                                            "<NormPos_800x600_>100,80,383,309</NormPos_800x600_>",
                                            "<NormPos>100,80,383,309</NormPos>",
                                            "<ViewZodiac_Checked>TRUE</ViewZodiac_Checked>",
                                            "<AlwaysOnTop_Checked>TRUE</AlwaysOnTop_Checked>"}));
}

TEST_F(FormStorageTest, StylePickedInTheFirstRunComesFirst)
{
    {
        ProgramRun run(file);
        // With no item in the file, the caller's default comes back.
        EXPECT_EQ(run.storage->ReadString(QStringLiteral("Theme"), QStringLiteral("Light Green")),
                  QStringLiteral("Light Green"));
        run.start();
        // The item is written before close() saves the window's own items, which is why it ends up
        // ahead of FormVersion.
        run.storage->WriteString(QStringLiteral("Theme"), QStringLiteral("Pink"));
        run.close();
    }
    const std::string text = readFile(file);
    // The longer text has to be found at the very position where <Form1> starts, which proves that
    // Theme is its first child and FormVersion the second.
    EXPECT_EQ(text.find("  <Form1>\r\n    <Theme>Pink</Theme>\r\n    <FormVersion>0</FormVersion>"),
              text.find("  <Form1>"))
        << text;
    ProgramRun next(file);
    EXPECT_EQ(next.storage->ReadString(QStringLiteral("Theme"), QStringLiteral("Light Green")),
              QStringLiteral("Pink"));
}

// The second run first has to show what the first one saved, then save different values of its
// own. A storage that merely wrote back what it had loaded would fail the last three checks.
TEST_F(FormStorageTest, SecondRunRestoresAndSavesItsOwnValues)
{
    {
        ProgramRun first(file);
        first.start();
        first.form.setGeometry(150, 90, 283, 229);
        first.AlwaysOnTop.setChecked(false);
        first.close();
    }
    {
        ProgramRun second(file);
        second.start();
        EXPECT_EQ(second.form.geometry(), QRect(150, 90, 283, 229));
        EXPECT_TRUE(second.ViewZodiac.isChecked());
        EXPECT_FALSE(second.AlwaysOnTop.isChecked());
        EXPECT_EQ(second.triggered, 0) << "restoring ran a click handler";
        // Height 213 instead of 229 makes the size change too: 200+283 gives 483 and 100+213 gives
        // 313, the right and bottom expected below.
        second.form.setGeometry(200, 100, 283, 213);
        // Both marks are turned to the opposite of what was restored, so a value left over from
        // the first run would show.
        second.ViewZodiac.setChecked(false);
        second.AlwaysOnTop.setChecked(true);
        second.close();
    }
    const std::string text = readFile(file);
    EXPECT_NE(text.find("<NormPos>200,100,483,313</NormPos>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ViewZodiac_Checked>FALSE</ViewZodiac_Checked>"), std::string::npos);
    EXPECT_NE(text.find("<AlwaysOnTop_Checked>TRUE</AlwaysOnTop_Checked>"), std::string::npos);
}

TEST_F(FormStorageTest, CheckMarksFollowTheBooleanReadingRule)
{
    struct Row
    {
        const char* name;
        const char* item; // nullptr: no element
        bool designChecked;
        bool expected;
    };
    // In the rows that have an element, the designed state is the opposite of the expected one, so
    // a value that was skipped instead of read fails the row. An unreadable word and an empty
    // element both count as unchecked; a missing element leaves the design alone.
    const Row rows[] = {
        {"lower-case yes", "yes", false, true},
        {"lower-case n", "n", true, false},
        {"number 1", "1", false, true},
        {"number 0", "0", true, false},
        {"upper-case TRUE", "TRUE", false, true},
        {"neither word nor number", "maybe", true, false},
        {"empty element", "", true, false},
        {"missing element keeps the design's checked", nullptr, true, true},
        {"missing element keeps the design's unchecked", nullptr, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Three shapes of input: a null item gives an unrelated element in place of the check
        // mark, an empty string gives the self-closing form, and other text goes between the tags.
        const std::string item =
            !r.item   ? std::string("<Other/>")
            : *r.item ? "<ViewZodiac_Checked>" + std::string(r.item) + "</ViewZodiac_Checked>"
                      : std::string("<ViewZodiac_Checked/>");
        // Written anew for each row, since the storage of the previous row saves when it is
        // destroyed at the end of the loop body.
        writeFile(file, settingsWith({"<FormVersion>0</FormVersion>", item}));
        ProgramRun run(file);
        // Replaces the checked state set by the constructor. It has to happen before restore(), or
        // it would overwrite the restored value.
        run.ViewZodiac.setChecked(r.designChecked);
        run.storage->restore();
        EXPECT_EQ(run.ViewZodiac.isChecked(), r.expected);
        EXPECT_EQ(run.triggered, 0);
    }
}

// A version that is negative or not a number blocks the restore as a whole: placement, show state
// and check marks all stay as designed, though the stored items are readable. The save then
// replaces them with the current state.
TEST_F(FormStorageTest, NegativeOrDamagedFormVersionSkipsTheRestoreButNotTheSave)
{
    for (const char* version : {"-1", "abc"}) {
        SCOPED_TRACE(version);
        // ShowCmd 3 is the value saved for a maximised window, and both marks are stored as FALSE,
        // so each of the checks after start() would fail if its item were applied.
        writeFile(file, settingsWith({"<FormVersion>" + std::string(version) + "</FormVersion>",
                                      "<ShowCmd>3</ShowCmd>", "<PixelsPerInch>96</PixelsPerInch>",
                                      "<NormPos>10,20,293,249</NormPos>",
                                      "<ViewZodiac_Checked>FALSE</ViewZodiac_Checked>",
                                      "<AlwaysOnTop_Checked>FALSE</AlwaysOnTop_Checked>"}));
        ProgramRun run(file);
        run.start();
        EXPECT_EQ(run.form.geometry(), QRect(100, 80, 283, 229));
        EXPECT_FALSE(run.form.isMaximized());
        EXPECT_TRUE(run.ViewZodiac.isChecked());
        EXPECT_TRUE(run.AlwaysOnTop.isChecked());
        run.close();

        const std::string text = readFile(file);
        // The version is back at 0, with which the next start restores again.
        EXPECT_NE(text.find("<FormVersion>0</FormVersion>"), std::string::npos) << text;
        EXPECT_NE(text.find("<NormPos>100,80,383,309</NormPos>"), std::string::npos) << text;
        EXPECT_NE(text.find("<ShowCmd>1</ShowCmd>"), std::string::npos) << text;
        EXPECT_NE(text.find("<ViewZodiac_Checked>TRUE</ViewZodiac_Checked>"), std::string::npos);
    }
}

TEST_F(FormStorageTest, PlacementIsRestoredOnlyWhenItFitsTheScreensNow)
{
    // The second screen starts at x = 800, directly right of the first. A window at 700,20,983,249
    // begins on the first and has its last pixel at x = 982 on the second, which is accepted: the
    // two corners need not share a screen.
    const ScreenInfo twoScreens{{QRect(0, 0, 800, 600), QRect(800, 0, 800, 600)}, 96};
    struct Row
    {
        const char* name;
        std::string normPos;
        std::string ppi;
        ScreenInfo now;
        bool moved;
    };
    // Right and bottom are exclusive. 517,371,800,600 has its last pixel at 799,599, still on an
    // 800x600 screen, while 600,400,883,629 ends at 882,628 and is refused. The density has to
    // equal the saved one, so 96 against 120 is refused as well, and so is an empty saved value.
    const Row rows[] = {
        {"fits", "10,20,293,249", "96", kOneScreen, true},
        {"blanks as separators", "10 20 293 249", "96", kOneScreen, true},
        {"density changed", "10,20,293,249", "96", {kOneScreen.screens, 120}, false},
        {"density never saved", "10,20,293,249", "", kOneScreen, false},
        {"off every screen", "5000,5000,5283,5229", "96", kOneScreen, false},
        {"bottom-right corner off screen", "600,400,883,629", "96", kOneScreen, false},
        {"last pixel just on screen", "517,371,800,600", "96", kOneScreen, true},
        {"left not less than right", "300,20,300,249", "96", kOneScreen, false},
        {"top not less than bottom", "10,249,293,249", "96", kOneScreen, false},
        {"corners on two different screens", "700,20,983,249", "96", twoScreens, true},
        {"second screen removed", "900,20,1183,249", "96", kOneScreen, false},
        {"three fields", "10,20,293", "96", kOneScreen, false},
        {"damaged field", "10,x,293,249", "96", kOneScreen, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(file, settingsWith({"<FormVersion>0</FormVersion>",
                                      "<PixelsPerInch>" + r.ppi + "</PixelsPerInch>",
                                      "<NormPos>" + r.normPos + "</NormPos>"}));
        ProgramRun run(file, r.now);
        run.storage->restore();
        // A refused placement leaves the design geometry, so any difference from it means that the
        // stored one was applied. For that reason no row may store 100,80,383,309.
        EXPECT_EQ(run.form.geometry() != QRect(100, 80, 283, 229), r.moved)
            << run.form.geometry().x() << "," << run.form.geometry().y();
    }
}

// Follows ShowCmd through three starts: 1 is normal, 2 minimised, 3 maximised. Flags 2 goes with a
// minimised window that was maximised before, so that both facts survive in the file.
TEST_F(FormStorageTest, ShowStateComesBack)
{
    {
        ProgramRun first(file);
        first.start();
        first.form.setWindowState(Qt::WindowMinimized);
        first.close();
    }
    std::string text = readFile(file);
    EXPECT_NE(text.find("<ShowCmd>2</ShowCmd>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Flags>0</Flags>"), std::string::npos) << text;
    // While the window is minimised, the normal position is still the one saved.
    EXPECT_NE(text.find("<NormPos>100,80,383,309</NormPos>"), std::string::npos) << text;
    {
        ProgramRun second(file);
        second.start();
        EXPECT_TRUE(second.form.isMinimized()) << "closed while minimised starts minimised";
        EXPECT_FALSE(second.form.isMaximized()) << "and opens normal when restored";
        second.form.setWindowState(Qt::WindowMaximized);
        second.close();
    }
    text = readFile(file);
    EXPECT_NE(text.find("<ShowCmd>3</ShowCmd>"), std::string::npos) << text;
    {
        ProgramRun third(file);
        third.start();
        EXPECT_TRUE(third.form.isMaximized());
        // Qt keeps both states at once for a maximised window that has been minimised. ShowCmd can
        // hold just the minimised one, so the maximised one goes into Flags.
        third.form.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        third.close();
    }
    text = readFile(file);
    EXPECT_NE(text.find("<ShowCmd>2</ShowCmd>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Flags>2</Flags>"), std::string::npos) << text;
}

// The sized item is preferred when the file has one for the current desktop; otherwise the generic
// NormPos, last written on whichever desktop, is used.
TEST_F(FormStorageTest, EachDesktopSizeKeepsItsOwnPlacement)
{
    const ScreenInfo bigger{{QRect(0, 0, 1024, 768)}, 96};
    {
        ProgramRun first(file);
        first.start();
        first.close();
    }
    {
        ProgramRun second(file, bigger);
        second.start();
        EXPECT_EQ(second.form.geometry(), QRect(100, 80, 283, 229)) << "from the generic NormPos";
        // Ends at pixel 982,728, which is on the 1024x768 desktop but outside the 800x600 one. The
        // last part of the test relies on that.
        second.form.setGeometry(700, 500, 283, 229);
        second.close();
    }
    const std::string text = readFile(file);
    // Items already present are updated where they stand, and the new 1024x768 ones are added at
    // the end. The 800x600 items keep their values, though the generic NormPos has changed.
    EXPECT_EQ(text, settingsWith({"<FormVersion>0</FormVersion>", "<ShowCmd>1</ShowCmd>",
                                  "<Flags>0</Flags>", "<PixelsPerInch>96</PixelsPerInch>",
                                  "<MinMaxPos_800x600_>-1,-1,-1,-1</MinMaxPos_800x600_>",
                                  "<MinMaxPos>-1,-1,-1,-1</MinMaxPos>",
                                  "<NormPos_800x600_>100,80,383,309</NormPos_800x600_>",
                                  "<NormPos>700,500,983,729</NormPos>",
                                  "<ViewZodiac_Checked>TRUE</ViewZodiac_Checked>",
                                  "<AlwaysOnTop_Checked>TRUE</AlwaysOnTop_Checked>",
                                  "<MinMaxPos_1024x768_>-1,-1,-1,-1</MinMaxPos_1024x768_>",
                                  "<NormPos_1024x768_>700,500,983,729</NormPos_1024x768_>"}));
    ProgramRun third(file); // back on the small desktop: its own item, not the generic one
    // Moved away from the design first; otherwise a restore that did nothing would also give
    // 100,80.
    third.form.setGeometry(0, 0, 283, 229);
    third.start();
    EXPECT_EQ(third.form.geometry(), QRect(100, 80, 283, 229));
}

TEST_F(FormStorageTest, UnknownElementsAndOddValuesSurviveARun)
{
    writeFile(file, crlf({"<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>",
                          "<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>",
                          "    <Note lang=\"en\">hand &amp; made</Note>", "  </Form1>", "  <Form2>",
                          "    <Left>1</Left>", "  </Form2>", "</Configuration>"}));
    // Mixes characters beyond ASCII with the five that XML reserves, so both kinds of escaping are
    // needed.
    const QString odd = QStringLiteral("P\u00E9nk \u20AC <&> \"'");
    {
        ProgramRun run(file);
        run.start();
        run.storage->WriteString(QStringLiteral("Theme"), odd);
        run.close();
    }
    const std::string text = readFile(file);
    EXPECT_EQ(text.substr(0, text.find("<FormVersion>")),
              crlf({"<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>",
                    "<Configuration>", "  <Form1>",
                    "    <Theme>P&#xE9;nk &#x20AC; &lt;&amp;&gt; &quot;&apos;</Theme>",
                    "    <Note lang=\"en\">hand &amp; made</Note>"}) +
                  "    ");
    // A sibling section that belongs to no window in this run has to come through unchanged.
    EXPECT_NE(text.find("  </Form1>\r\n  <Form2>\r\n    <Left>1</Left>\r\n  </Form2>\r\n"),
              std::string::npos)
        << text;
    ProgramRun next(file);
    // Reading the item back undoes the escaping exactly.
    EXPECT_EQ(next.storage->ReadString(QStringLiteral("Theme"), QString()), odd);
}

TEST_F(FormStorageTest, ReadOnlyFileIsUsedButNothingIsWritten)
{
    // Not in the layout we write, so that any rewrite would show.
    const std::string before =
        "<?xml version='1.0'?>\n<Configuration><Form1><Theme>Sky</Theme>"
        "<FormVersion>0</FormVersion><PixelsPerInch>96</PixelsPerInch>"
        "<NormPos>10,20,293,249</NormPos><AlwaysOnTop_Checked>FALSE</AlwaysOnTop_Checked>"
        "</Form1></Configuration>\n";
    writeFile(file, before);
    // Taken away after the file is written and before the storage is built, so the storage meets a
    // file it can read but not change.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        ProgramRun run(file);
        run.start();
        EXPECT_EQ(run.form.geometry(), QRect(10, 20, 283, 229));
        EXPECT_FALSE(run.AlwaysOnTop.isChecked());
        run.storage->WriteString(QStringLiteral("Theme"), QStringLiteral("Pink"));
        // The write is dropped at once, not just at the save: a read within the same run still
        // gives the file's value.
        EXPECT_EQ(run.storage->ReadString(QStringLiteral("Theme"), QString()),
                  QStringLiteral("Sky"));
        // Moved so that a save, if it took place, would have a different position to write.
        run.form.setGeometry(300, 300, 283, 229);
        run.close();
    }
    EXPECT_EQ(readFile(file), before);
}

TEST_F(FormStorageTest, MalformedFileIsKeptAndAFreshOneWritten)
{
    // Neither element is closed, so the text is not well-formed XML, although the Theme item
    // itself looks complete.
    writeFile(file, "<Configuration><Form1><Theme>Sky</Theme>");
    {
        ProgramRun run(file);
        EXPECT_EQ(run.storage->loadStatus(), settings::LoadStatus::Malformed);
        // Nothing is salvaged from the damaged text: the default is returned, not Sky.
        EXPECT_EQ(run.storage->ReadString(QStringLiteral("Theme"), QStringLiteral("Light Green")),
                  QStringLiteral("Light Green"));
        run.start();
        run.close();
    }
    // The damaged text is kept byte for byte under the added .bad ending, while the usual name
    // goes to the fresh file.
    EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), "<Configuration><Form1><Theme>Sky</Theme>");
    ProgramRun next(file);
    EXPECT_EQ(next.storage->loadStatus(), settings::LoadStatus::Loaded);
}

TEST_F(FormStorageTest, EndOfProgramSavesWhenNoCloseRequestCame)
{
    {
        ProgramRun run(file);
        run.start();
        run.form.setGeometry(40, 50, 283, 229);
        // Destroying the storage without a save() before it writes the current state. 40+283 and
        // 50+229 give the 323 and 279 checked below.
        run.storage.reset();
    }
    EXPECT_NE(readFile(file).find("<NormPos>40,50,323,279</NormPos>"), std::string::npos);

    // Never shown, so never restored: only the layout version is saved.
    fs::remove(file);
    {
        // Neither start() nor restore() is called, so the designed geometry and check marks must
        // not reach the file as if they were the user's.
        ProgramRun run(file);
        run.storage.reset();
    }
    EXPECT_EQ(readFile(file), settingsWith({"<FormVersion>0</FormVersion>"}));
}

TEST_F(FormStorageTest, RestoreRunsOncePerRun)
{
    writeFile(file,
              settingsWith({"<FormVersion>0</FormVersion>", "<PixelsPerInch>96</PixelsPerInch>",
                            "<NormPos>10,20,293,249</NormPos>"}));
    ProgramRun run(file);
    run.start();
    run.form.setGeometry(300, 300, 283, 229);
    // A second call has to do nothing. If it read the file again, it would throw the window back
    // to 10,20 after the user had moved it.
    run.storage->restore();
    EXPECT_EQ(run.form.geometry(), QRect(300, 300, 283, 229));
}

TEST_F(FormStorageTest, HiddenMarkingLeavesTheFileInPlace)
{
    writeFile(file, settingsWith({"<FormVersion>0</FormVersion>"}));
    formstorage::MarkSettingsFileHidden(QString::fromStdString(file.string()));
    EXPECT_TRUE(fs::exists(file)) << "the file keeps its name";
    // A path with no file behind it is accepted, and marking it must not create the file.
    formstorage::MarkSettingsFileHidden(QString::fromStdString((dir / "missing.xml").string()));
    EXPECT_FALSE(fs::exists(dir / "missing.xml"));
}

TEST_F(FormStorageTest, DefaultFileLiesBesideTheExecutable)
{
    // The test's own folder is writable and holds no settings file.
    EXPECT_EQ(FormStorage::defaultSettingsFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/Ovalith.xml"));
    ProgramRun run(file);
    EXPECT_EQ(run.storage->FFullFileName(), QString::fromStdString(file.string()));
}

// An installed copy (<prefix>/bin beside <prefix>/share/applications/<desktop entry>) keeps its
// settings in the configuration folder even when bin is writable, as /usr/bin is for root; a
// file beside the executable still wins. Any other copy whose folder can be written keeps its
// file beside the executable, even when the configuration folder holds one.
TEST_F(FormStorageTest, InstalledCopyKeepsItsSettingsInTheConfigurationFolder)
{
    const fs::path config = dir / "home" / ".config" / "Ovalith";
    // Builds the least that counts as installed, a bin folder with the desktop entry under the
    // neighbouring share folder, and returns the bin path. The entry is empty because its presence
    // is enough.
    const auto makeInstalled = [](const fs::path& prefix) {
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share" / "applications");
        writeFile(prefix / "share" / "applications" / "org.ovalith.Ovalith.desktop", "");
        return prefix / "bin";
    };
    const fs::path usrBin = makeInstalled(dir / "usr");
    // Shares the prefix and the desktop entry with usrBin, so the folder's name is the one thing
    // that differs.
    const fs::path libexec = dir / "usr" / "libexec";
    const fs::path buildBin = dir / "build" / "bin"; // no desktop entry
    const fs::path entryIsFolder = dir / "odd" / "bin";
    fs::create_directories(libexec);
    fs::create_directories(buildBin);
    // A folder takes the place of the desktop entry, to show that the entry must be a file.
    fs::create_directories(dir / "odd" / "share" / "applications" / "org.ovalith.Ovalith.desktop");
    fs::create_directories(entryIsFolder);

    struct Row
    {
        const char* name;
        fs::path exeFolder;
        bool fileBeside;
        bool fileInConfig;
        bool noConfigFolder;
        fs::path expectedFolder;
    };
    // For an installed copy the order is: a file beside the executable, then the configuration
    // folder, then beside the executable again when no such folder is known. The configuration
    // folder is chosen even when it does not exist yet, as in the first row.
    const std::vector<Row> rows = {
        {"installed, first run", usrBin, false, false, false, config},
        {"installed, folder given with a trailing slash", usrBin / "", false, false, false, config},
        {"installed, folder given through ..", usrBin / ".." / "bin", false, false, false, config},
        {"installed, file in the configuration folder", usrBin, false, true, false, config},
        {"installed, portable file beside the executable", usrBin, true, false, false, usrBin},
        {"installed, portable file beside wins over config", usrBin, true, true, false, usrBin},
        {"installed, no configuration folder known", usrBin, false, false, true, usrBin},
        {"bin without a desktop entry", buildBin, false, false, false, buildBin},
        {"portable copy, configuration folder has a file", buildBin, false, true, false, buildBin},
        {"desktop entry but the folder is not bin", libexec, false, false, false, libexec},
        {"desktop entry name taken by a folder", entryIsFolder, false, false, false, entryIsFolder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share the folders, so files left by an earlier row are removed first; otherwise
        // a portable file would decide the following rows too.
        fs::remove_all(config);
        for (const fs::path& folder : {usrBin, buildBin, libexec, entryIsFolder}) {
            fs::remove(folder / "Ovalith.xml");
        }
        if (row.fileBeside) {
            writeFile(row.exeFolder / "Ovalith.xml", "<Configuration/>");
        }
        if (row.fileInConfig) {
            fs::create_directories(config);
            writeFile(config / "Ovalith.xml", "<Configuration/>");
        }
        // An empty string stands for no known configuration folder.
        const QString chosen = formstorage::settingsFileFor(
            QString::fromStdString(row.exeFolder.string()),
            row.noConfigFolder ? QString() : QString::fromStdString(config.string()));
        // Some rows pass the folder with a trailing slash or through .., so both paths are
        // normalised as text before they are compared.
        EXPECT_EQ(fs::path(chosen.toStdString()).lexically_normal(),
                  (row.expectedFolder / "Ovalith.xml").lexically_normal());
    }
}

// The layout is built up step by step, and the same bin folder is asked about after each step, so
// the change from false to true can be put down to the desktop entry.
TEST_F(FormStorageTest, InstalledLayoutNeedsBinAndTheDesktopEntry)
{
    EXPECT_FALSE(formstorage::isInstalledLayout(dir / "bin")) << "missing folder";
    fs::create_directories(dir / "bin");
    EXPECT_FALSE(formstorage::isInstalledLayout(dir / "bin")) << "no desktop entry";
    fs::create_directories(dir / "share" / "applications");
    writeFile(dir / "share" / "applications" / "org.ovalith.Ovalith.desktop", "");
    EXPECT_TRUE(formstorage::isInstalledLayout(dir / "bin"));
    EXPECT_FALSE(formstorage::isInstalledLayout(dir / "Bin")) << "the name is exact";
    EXPECT_FALSE(formstorage::isInstalledLayout(dir)) << "the prefix itself";
    EXPECT_FALSE(formstorage::isInstalledLayout(fs::path())) << "empty path";
}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // before that. A value already given is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets need a QApplication, so it exists before the first test body runs and outlives the
    // last one.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// A change the file cannot take is said once, at the close request, for the error box; the file
// stays as it was.
TEST_F(FormStorageTest, ASettingsFileAtTheSizeLimitSaysWhyTheChangeIsNotSaved)
{
    // Supplies a well-formed file to pad. This run's storage is already gone after close(), so the
    // object, which lives until the end of the test, cannot write over the padded file.
    ProgramRun first(file);
    first.start();
    first.close();
    const std::string written = readFile(file);
    // Padding in a comment up to the reader's limit: the file still loads.
    const std::size_t end = written.rfind("</Configuration>");
    // The 7 stands for the comment marks, four characters in <!-- and three in -->. With them the
    // total is the written size plus 7 plus the padding, which is exactly kMaxFileSize. The
    // subtraction is unsigned, so the written file has to be at least 7 bytes below the limit.
    const std::string full = written.substr(0, end) + "<!--" +
                             std::string(settings::kMaxFileSize - written.size() - 7, 'p') + "-->" +
                             written.substr(end);
    ASSERT_EQ(full.size(), settings::kMaxFileSize);
    writeFile(file, full);

    ProgramRun run(file);
    // The limit is inclusive: a file of exactly this size still loads.
    ASSERT_EQ(run.storage->loadStatus(), settings::LoadStatus::Loaded);
    run.start();
    // Accepted without complaint, as the size matters when the whole file is written.
    run.storage->WriteString(QStringLiteral("Theme"), QStringLiteral("Light Green"));
    try {
        run.storage->save();
        // Reached when save() returns normally, which would mean that the change was lost in
        // silence.
        ADD_FAILURE() << "no word of the lost change";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The settings could not be saved: \"" +
                      QDir::toNativeSeparators(run.file).toStdString() +
                      "\" would grow beyond the 16 MiB a settings file may hold. The file is left "
                      "as it was.");
    }
    // The storage is destroyed with its change still unsaved. That must neither throw nor touch
    // the file, which the comparison after it confirms.
    run.storage.reset();
    EXPECT_EQ(readFile(file), full);
}
