/*
 * Tests the main window outside its dialogs, including its layout in the average and
 * true-reference modes. It covers loading by drop, command line and Open dialog, how input and
 * aborts are handled during long loads, and INI reading and writing. It also tests the graph
 * controls and the helpers that centre boxes and build open-dialog filters. Each test builds a
 * TFormMain through Open from arguments and an INI path in a temporary folder, and cleanup
 * destroys it. MessageWatcher answers message boxes while recording them, WhenDuringLoad acts once
 * a condition holds while a load pumps events, and the last test compares the shown fields with
 * the command-line tool's JSON.
 */
#include "desktop/MainWindow.h"
#include "app/Program.h"
#include "desktop/OpenDialog.h"
#include "desktop/ScreenPlacement.h"
#include "settings/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace fixtally;

namespace {

const QString Examples = QStringLiteral(FIXTALLY_SOURCE_DIR "/examples/");
const QString StaticLog = Examples + "static-1hz-hour.nmea";

// Answers every message box that opens with its default button and keeps its text and
// where it was on the screen.
class MessageWatcher : public QObject {
public:
    // A watcher must exist before the call that shows a box, since that call blocks in the box's
    // exec until this timer closes it.
    MessageWatcher() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            Texts << box->text();
            Frames << box->frameGeometry();
            // Every box gets Ok as its result, whatever buttons it has.
            box->done(QMessageBox::Ok);
        });
        timer_.start();
    }
    QStringList Texts;
    QList<QRect> Frames;

private:
    QTimer timer_;
};

// Runs action once, from the event loop, as soon as condition holds: during a load that
// is when the load processes events.
class WhenDuringLoad : public QObject {
public:
    // A 0 ms timer fires on each pass of the event loop, including the passes a load makes while
    // it processes events, so the action can run in the middle of the load.
    WhenDuringLoad(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            // The timer keeps firing, but done lets the action run at most once; tests read done
            // to prove that it ran.
            if (done || !condition_()) return;
            done = true;
            action_();
        });
        timer_.start(0);
    }
    bool done = false;

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    QTimer timer_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    std::unique_ptr<TFormMain> window_;

    QString Path(const QString& name) const { return folder_.filePath(name); }

    // Creates or truncates the file and returns its full path.
    QString Write(const QString& name, const QByteArray& content) {
        QFile file(Path(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }

    // A window with this command line and start-up INI file, shown and activated.
    TFormMain& Open(const QStringList& arguments, const QString& ini = {}) {
        std::vector<std::string> args;
        for (const QString& a : arguments) args.push_back(a.toStdString());
        // An empty ini means start.ini in the temporary folder.
        const QString iniPath = ini.isEmpty() ? Path("start.ini") : ini;
        window_ = std::make_unique<TFormMain>(args, iniPath.toStdString());
        window_->show();
        window_->FormActivate();
        return *window_;
    }

    // Searches the current window's descendants; on a miss it warns and gives null.
    template <typename T = QWidget> T* Find(const char* name) const {
        T* widget = window_->findChild<T*>(name);
        if (!widget) qWarning("no widget %s", name);
        return widget;
    }

    QString Panel0() const { return Find<QLabel>("StatusBar1Panel0")->text(); }
    QAction* Action(const char* name) const { return window_->findChild<QAction*>(name); }

    // The log is generated once per epoch count by the loggen tool and then reused;
    // QProcess::execute waits for the tool to finish.
    QString LongLog(int epochs) {
        const QString path = Path(QString("long-%1.nmea").arg(epochs));
        if (!QFile::exists(path)) {
            QProcess::execute(FIXTALLY_BINARY_DIR "/loggen",
                              {"--epochs", QString::number(epochs), "-o", path});
        }
        return path;
    }

private slots:
    // Runs after each test function and destroys the window, so the next test starts from a new
    // one.
    void cleanup() {
        if (window_) {
            window_->hide();
            window_.reset();
        }
    }

    void layoutHasTheDesignSizesAndShrinksBy70PixelsBackToAverage() {
        TFormMain& w = Open({});
        // The design sizes are a 311 px square graph, a 5 px colour bar directly above it, and
        // groups 399 px wide.
        QCOMPARE(Find("Image1")->size(), QSize(311, 311));
        QCOMPARE(Find("Imagebar")->size(), QSize(311, 5));
        for (const char* group : {"GroupBoxCoordinates", "GroupBox2drms", "GroupBoxAverage",
                                  "GroupBoxPeakOfError", "GroupBoxStatics", "GroupBoxDiff"})
            QCOMPARE(Find(group)->width(), 399);
        QCOMPARE(Find("Imagebar")->geometry().bottom() + 1, Find("Image1")->y());
        const QSize averageSize = w.size();
        // In average mode the window cannot grow beyond its first size.
        QCOMPARE(w.maximumSize(), averageSize);
        QVERIFY(!Find("GroupBoxDiff")->isVisible());
        QVERIFY(!Find("GroupBoxTrue")->isVisible());

        MessageWatcher messages;
        // Switching to the true reference shows two groups and grows the window by exactly 70 px.
        Find<QRadioButton>("RadioButtonTrue")->click();
        QVERIFY(Find("GroupBoxDiff")->isVisible());
        QVERIFY(Find("GroupBoxTrue")->isVisible());
        QCOMPARE(w.height(), averageSize.height() + 70);
        // bottom() is the last row inside a rectangle, so +1 is the first row below it; the status
        // label sits 4 px under the lowest visible group.
        QCOMPARE(Find("LabelStatus")->y(), Find("GroupBoxDiff")->geometry().bottom() + 1 + 4);
        QVERIFY(messages.Texts.isEmpty()); // no log: only the groups appear

        Find<QRadioButton>("RadioButtonAverage")->click();
        // Back in average mode, both the height and its maximum return to the first size.
        QCOMPARE(w.height(), averageSize.height());
        QCOMPARE(w.maximumHeight(), averageSize.height());
        QCOMPARE(Find("LabelStatus")->y(), Find("GroupBoxStatics")->geometry().bottom() + 1 + 4);
    }

    void menusFollowTheOutcomeOfEachLoad() {
        TFormMain& w = Open({});
        QVERIFY(!Action("CountRange")->isEnabled());
        QVERIFY(!Action("Recount")->isEnabled());

        // FormDropFiles is called directly with the paths, as a drop of these files would call it.
        w.FormDropFiles({StaticLog});
        QCOMPARE(Panel0(), QString(" Completed: static-1hz-hour.nmea"));
        QVERIFY(Action("CountRange")->isEnabled());
        QVERIFY(Action("Recount")->isEnabled());
        QVERIFY(!Find<QLineEdit>("tCenterEditH2drms")->text().isEmpty());

        // A file that is no data log fails the load: the menus are disabled again and the earlier
        // results are cleared.
        w.FormDropFiles({Write("picture.png", "\x89PNG")});
        QCOMPARE(Panel0(), QString("  *** Not data file ***"));
        QVERIFY(!Action("CountRange")->isEnabled());
        QVERIFY(!Action("Recount")->isEnabled());
        QVERIFY(Find<QLineEdit>("tCenterEditH2drms")->text().isEmpty());
        QVERIFY(Find<QLabel>("LabelStatus")->text().isEmpty());
    }

    void commandLineReadsItsIniFileBeforeTheLog() {
        // The reference and the true position come from the INI file, so the load's count
        // fills the difference fields only when the file was read first.
        const QString ini = Write("mine.ini", "[Option]\r\nUseAverage=0\r\n"
                                              "TrueLat=35 40 52.4N\r\nTrueLon=139 46 01.6E\r\n"
                                              "TrueAlt=40\r\nGPixels=25\r\n");
        MessageWatcher messages;
        // The INI path comes after the log on the command line, yet no warning shows and the
        // difference fields are filled.
        Open({StaticLog, ini});
        QVERIFY(messages.Texts.isEmpty());
        QCOMPARE(Panel0(), QString(" Completed: static-1hz-hour.nmea"));
        QVERIFY(Find<QRadioButton>("RadioButtonTrue")->isChecked());
        QVERIFY(Find("GroupBoxDiff")->isVisible());
        QVERIFY(Find<QLineEdit>("tCenterEditHorDiff")->text().endsWith("m"));
        // Aligned against the longitude as every settings reading does.
        QCOMPARE(Find<QLineEdit>("EditLATtrue")->text(), QString(" 35 40 52.4N"));
        QCOMPARE(Find<QComboBox>("ComboBoxPixels")->currentText(), QString("25"));
    }

    void expandSwitchMarksTheCaption() {
        TFormMain& w = Open({"/h"});
        // The caption starts with the program name and version and ends with the mode mark.
        QVERIFY(w.windowTitle().startsWith("Fixtally. Ver"));
        QVERIFY(w.windowTitle().endsWith(" *** Expand mode ***"));
        QVERIFY(w.program().Log.ExpandMode);
    }

    void dropOfAnIniAndALogSwitchesSettingsThenLoads() {
        const QString start = Write("start.ini", "");
        const QString other = Write("other.ini", "[Option]\r\n2drms=0\r\n");
        TFormMain& w = Open({}, start);
        QCOMPARE(Find<QGroupBox>("GroupBox2drms")->title(), QString(" 2drms "));

        // Dropping an INI file together with a log switches to that file's settings first, so the
        // log loads with CEP.
        w.FormDropFiles({other, StaticLog});
        QCOMPARE(Find<QGroupBox>("GroupBox2drms")->title(), QString(" CEP(50%) "));
        QCOMPARE(Panel0(), QString(" Completed: static-1hz-hour.nmea"));
        // IniPath now names the dropped file.
        QCOMPARE(QString::fromStdString(w.program().IniPath), other);
        // The switch saved the settings into the file used before.
        IniFile saved;
        QVERIFY(saved.Load(start.toStdString()));
        // Before the switch, the session's settings were written into start.ini, which started
        // empty; its Version key shows that write.
        QVERIFY(saved.HasKey("Option", "Version"));

        // Only an INI file: the same log again under its settings.
        const QString back = Write("back.ini", "[Option]\r\n2drms=1\r\n");
        // A lone INI drop reloads the log already open, under the new settings.
        w.FormDropFiles({back});
        QCOMPARE(Find<QGroupBox>("GroupBox2drms")->title(), QString(" 2drms "));
        QCOMPARE(Panel0(), QString(" Completed: static-1hz-hour.nmea"));
    }

    void escDuringALongLoadAbortsIt() {
        TFormMain& w = Open({});
        // 30000 epochs make the load long enough to be caught while the status panel shows its
        // reading progress.
        const QString log = LongLog(30000);
        WhenDuringLoad esc([this] { return Panel0().contains("Reading ("); },
                           [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
        w.FormDropFiles({log});
        QVERIFY(esc.done);
        QCOMPARE(Panel0(), QString("*** Aborted by user ***"));
        // An aborted load leaves no results and disabled menus, and the abort flag is cleared for
        // the next operation.
        QVERIFY(Find<QLineEdit>("tCenterEditH2drms")->text().isEmpty());
        QVERIFY(Find<QLineEdit>("tCenterEditLatAve")->text().isEmpty());
        QVERIFY(!Action("CountRange")->isEnabled());
        QVERIFY(!Action("Recount")->isEnabled());
        QVERIFY(!w.program().Log.AbortRequested);
    }

    void clicksDuringALoadChangeNothing() {
        TFormMain& w = Open({});
        const QString log = LongLog(30000);
        // Clicks on the mono box, the true-reference radio button and the range spin button arrive
        // in the middle of the load.
        WhenDuringLoad clicks([this] { return Panel0().contains("Reading ("); },
                              [this] {
                                  QTest::mouseClick(Find("CheckBoxMono"), Qt::LeftButton);
                                  QTest::mouseClick(Find("RadioButtonTrue"), Qt::LeftButton);
                                  QTest::mouseClick(Find("SpinButton1Up"), Qt::LeftButton);
                              });
        w.FormDropFiles({log});
        QVERIFY(clicks.done);
        QVERIFY(Panel0().startsWith(" Completed: "));
        // None of the clicks took effect: settings and widgets are as they were before the load.
        QVERIFY(!w.program().Settings.Monotone);
        QVERIFY(!Find<QCheckBox>("CheckBoxMono")->isChecked());
        QVERIFY(w.program().Settings.UseAverage);
        QVERIFY(Find<QRadioButton>("RadioButtonAverage")->isChecked());
    }

    void closeDuringALoadAbortsItAndClosesAfterwards() {
        TFormMain& w = Open({});
        const QString log = LongLog(30000);
        WhenDuringLoad close([this] { return Panel0().contains("Reading ("); },
                             [&w] { w.close(); });
        w.FormDropFiles({log});
        QVERIFY(close.done);
        QCOMPARE(Panel0(), QString("*** Aborted by user ***"));
        QTRY_VERIFY(!w.isVisible());
    }

    void closeWithASettingsFileThatIsNoTextKeepsItAndSaysTheSettingsAreNotSaved() {
        QByteArray garbage;
        // 4096 bytes that are no text settings file.
        for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) & 0xFF);
        const QString ini = Write("garbage.ini", garbage);
        TFormMain& w = Open({}, ini);
        MessageWatcher messages;
        w.close();
        // The box appears during close, so QTRY_COMPARE waits for the watcher to record it.
        QTRY_COMPARE(messages.Texts.size(), 1);
        QVERIFY2(messages.Texts[0].contains("The settings of this session were not saved."),
                 qPrintable(messages.Texts[0]));
        QVERIFY(messages.Texts[0].contains(ini));
        QCOMPARE(Panel0(), QString("  Settings not saved: garbage.ini is no text settings file"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The unreadable file is left byte for byte as it was.
        QCOMPARE(file.readAll(), garbage);
        QVERIFY(!w.isVisible());

        // A settings file that takes the settings: closed without a word.
        const QString good = Write("good.ini", "");
        // An empty INI file takes the settings, so closing shows no box.
        TFormMain& again = Open({}, good);
        MessageWatcher none;
        again.close();
        QVERIFY(!again.isVisible());
        QVERIFY(none.Texts.isEmpty());
    }

    void pasteAveCopiesTheShownTextsAndTheTrueReferenceReadsThemBack() {
        TFormMain& w = Open({StaticLog});
        const QString lat = Find<QLineEdit>("tCenterEditLatAve")->text();
        const QString alt = Find<QLineEdit>("tCenterEditAltAve")->text();
        QVERIFY(alt.endsWith("m"));
        auto* paste = Find<QPushButton>("ButtonCopyAve");
        // The paste button sits in the true-reference group and is shown with it.
        QVERIFY(paste->isVisibleTo(Find("GroupBoxTrue")));
        paste->click();
        // Pasting copies the average's shown texts, units included, into the true fields.
        QCOMPARE(Find<QLineEdit>("EditLATtrue")->text(), lat);
        QCOMPARE(Find<QLineEdit>("EditLONtrue")->text(),
                 Find<QLineEdit>("tCenterEditLonAve")->text());
        QCOMPARE(Find<QLineEdit>("EditALTtrue")->text(), alt);
        QVERIFY(Find<QLineEdit>("tCenterEditHorDiff")->text().isEmpty()); // no recount

        MessageWatcher messages;
        // Switching to the true reference recounts with the pasted point; having no warning means
        // every pasted text was read back.
        Find<QRadioButton>("RadioButtonTrue")->click();
        QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join('|')));
        // The true point is the average as shown, rounded to the shown decimals.
        const QString diff = Find<QLineEdit>("tCenterEditHorDiff")->text();
        QVERIFY(diff.endsWith("m"));
        // chopped(1) drops the trailing "m" before the number is read.
        QVERIFY2(diff.chopped(1).toDouble() < 0.01, qPrintable(diff));
        QVERIFY(Find<QLineEdit>("tCenterEditAltDiff")->text().chopped(1).toDouble() < 0.1);
        QVERIFY(!w.program().Settings.UseAverage);
    }

    void clickOnThe2drmsGroupSwitchesTheUnitWithoutRecount() {
        TFormMain& w = Open({StaticLog});
        auto* group = Find<QGroupBox>("GroupBox2drms");
        const QString twoDrms = Find<QLineEdit>("tCenterEditH2drms")->text();
        const QString status = Find<QLabel>("LabelStatus")->text();
        // A click on a label inside the group switches it to CEP as well, not only a click on the
        // group itself.
        QTest::mouseClick(Find("LabeltCenterEditAlt2drms"), Qt::LeftButton);
        QCOMPARE(group->title(), QString(" CEP(50%) "));
        // Values are compared as a ratio once the unit is dropped, so the check does not depend on
        // the log's spread.
        const double ratio = Find<QLineEdit>("tCenterEditH2drms")->text().chopped(1).toDouble() /
                             twoDrms.chopped(1).toDouble();
        QVERIFY(qAbs(ratio - 0.416273762) < 1e-5);
        // A click near the group's top right corner switches back to the exact former text;
        // TwoDrms is stored and the status line is not recounted.
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() - 5, 5));
        QCOMPARE(group->title(), QString(" 2drms "));
        QCOMPARE(Find<QLineEdit>("tCenterEditH2drms")->text(), twoDrms);
        QVERIFY(w.program().Settings.TwoDrms);
        QCOMPARE(Find<QLabel>("LabelStatus")->text(), status);
    }

    void loadFileUsesTheDialogFolderAndFilterBothWays() {
        QFile::copy(StaticLog, Path("picked.nmea"));
        // DataPath points the Open dialog at the temporary folder and OpenFiltIdx chooses its
        // filter; the INI is the only argument.
        const QString ini = Write("dialog.ini", QString("[Option]\r\nDataPath=%1\r\n"
                                                        "OpenFiltIdx=2\r\n")
                                                    .arg(folder_.path())
                                                    .toUtf8());
        TFormMain& w = Open({ini});
        QString shownFolder, shownFilter;
        QRect shownAt;
        // The condition holds once the Open dialog is the active modal window; the action records
        // what it shows, picks the copied log and accepts.
        WhenDuringLoad pick(
            [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
            [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                shownFolder = dialog->directory().absolutePath();
                shownFilter = dialog->selectedNameFilter();
                shownAt = dialog->frameGeometry();
                dialog->selectFile(Path("picked.nmea"));
                QMetaObject::invokeMethod(dialog, "accept");
            });
        Action("LoadFile")->trigger();
        QVERIFY(pick.done);
        QCOMPARE(shownFolder, folder_.path());
        QVERIFY(shownFilter.startsWith("NMEA file ("));
        // The dialog lies wholly inside the screen's available area.
        QVERIFY(w.screen()->availableGeometry().contains(shownAt));
        QCOMPARE(Panel0(), QString(" Completed: picked.nmea"));
        // After the load, both values are kept as they were.
        QCOMPARE(QString::fromStdString(w.program().Settings.DataPath), folder_.path());
        QCOMPARE(w.program().Settings.OpenFiltIdx, 2);
    }

    void trueReferenceWithoutCoordinatesWarnsAndKeepsTheResults() {
        Open({StaticLog});
        const QString spread = Find<QLineEdit>("tCenterEditH2drms")->text();
        MessageWatcher messages;
        // With empty true fields, the switch warns once but still shows the reference groups and
        // keeps the spread; the difference stays empty.
        Find<QRadioButton>("RadioButtonTrue")->click();
        QCOMPARE(messages.Texts, QStringList{"Please set \"True coordinates\" correctly. "});
        QVERIFY(Find("GroupBoxDiff")->isVisible());
        QVERIFY(Find("GroupBoxTrue")->isVisible());
        QCOMPARE(Find<QLineEdit>("tCenterEditH2drms")->text(), spread);
        QVERIFY(Find<QLineEdit>("tCenterEditHorDiff")->text().isEmpty());
    }

    void spinButtonsStayWithinTheRangeTable_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        // Each row gives the starting RangeIndex, the button clicked, and the expected index and
        // label. The buttons stop at 1 and at 32, and from 12 an up click goes to 13.
        QTest::addRow("down at 1") << 1 << "SpinButton1Down" << 1 << "1mm";
        QTest::addRow("up at 32") << 32 << "SpinButton1Up" << 32 << "         20,000km";
        QTest::addRow("up at 12") << 12 << "SpinButton1Up" << 13 << "10m";
    }
    void spinButtonsStayWithinTheRangeTable() {
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, index);
        QFETCH(QString, label);
        const QString ini =
            Write("range.ini",
                  QString("[Option]\r\nAutoRange=0\r\nRangeIndex=%1\r\n").arg(start).toUtf8());
        TFormMain& w = Open({StaticLog, ini});
        const unsigned before = w.program().Graph.Revision;
        QTest::mouseClick(Find(button.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(w.program().Settings.RangeIndex, index);
        // The largest range label is padded with leading spaces.
        QCOMPARE(Find<QLabel>("LabelFS")->text(), label);
        QVERIFY(w.program().Graph.Revision != before); // redrawn even when it stayed
    }

    void monotoneHidesTheColourBarAndDrawsBlack() {
        TFormMain& w = Open({StaticLog});
        auto* bar = Find("Imagebar");
        QVERIFY(bar->isVisible());
        QTest::mouseClick(Find("CheckBoxMono"), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QVERIFY(w.program().Settings.Monotone);
        const QImage picture = Find<QLabel>("Image1")->pixmap().toImage();
        int grey = 0, black = 0;
        // The loops skip a 1 px border of the 311 px image. Each inner pixel must be black or have
        // a red channel of 255 or 128; any other red value counts as grey.
        for (int y = 1; y < 310; ++y)
            for (int x = 1; x < 310; ++x) {
                const QRgb c = picture.pixel(x, y);
                if (c == qRgb(0, 0, 0))
                    ++black;
                else if (qRed(c) != 255 && qRed(c) != 128)
                    ++grey;
            }
        // More than 100 black pixels show the dots were drawn.
        QVERIFY(black > 100);
        QCOMPARE(grey, 0);
        QTest::mouseClick(Find("CheckBoxMono"), Qt::LeftButton);
        QVERIFY(bar->isVisible());
    }

    void pixelsChangeRereadsTheDotSize() {
        TFormMain& w = Open({StaticLog});
        auto* combo = Find<QComboBox>("ComboBoxPixels");
        // "100" is not kept: the combo box shows "64" and the dot side becomes 8.
        combo->setCurrentText("100");
        QCOMPARE(w.program().Graph.DotSide, 8);
        QCOMPARE(combo->currentText(), QString("64"));
        // Index 0 is "1", which gives a 1 px dot, stored as "1".
        combo->setCurrentIndex(0);
        QCOMPARE(w.program().Graph.DotSide, 1);
        QCOMPARE(w.program().Settings.GPixels, std::string("1"));
    }

    void closeWritesTheIniWithTheWindowPosition() {
        const QString ini = Write("start.ini", "");
        TFormMain& w = Open({StaticLog}, ini);
        w.move(40, 30);
        const QPoint at = w.pos();
        Action("Exit")->trigger();
        QVERIFY(!w.isVisible());
        // The status panel still shows the saving message after the window is hidden.
        QCOMPARE(Panel0(), QString(" start.ini  saving..."));
        IniFile saved;
        QVERIFY(saved.Load(ini.toStdString()));
        // The INI holds the window's top and left; -1 is returned when a key is missing.
        QCOMPARE(saved.ReadInt("Option", "MainTop", -1), at.y());
        QCOMPARE(saved.ReadInt("Option", "MainLeft", -1), at.x());
        QVERIFY(!w.program().Store.Exists()); // released before the settings were written
    }

    // A font size of no use (blank or 1 px text) is the default, with a note, and the file
    // gets the default back on closing.
    void fontSizeOutOfRangeFallsBackAndIsNotWrittenBack() {
        // Zero, a negative size and INT_MAX are all refused.
        for (const char* size : {"0", "-5", "2147483647"}) {
            const QString ini = Write("font.ini", QByteArray("[Font]\r\nEngFontSize=") + size +
                                                      "\r\nJpFontSize=" + size + "\r\n");
            TFormMain& w = Open({}, ini);
            QCOMPARE(w.program().Main.InterfaceFontSize, 9);
            QVERIFY2(Panel0().startsWith("  font.ini: [Font] EngFontSize \""),
                     qPrintable(Panel0()));
            // The note names the first bad key and counts the rest, here JpFontSize.
            QVERIFY(Panel0().contains("the default 9 is used (and 1 more)"));
            Action("Exit")->trigger();
            IniFile saved;
            QVERIFY(saved.Load(ini.toStdString()));
            QCOMPARE(saved.ReadInt("Font", "EngFontSize", -1), 9);
            QCOMPARE(saved.ReadInt("Font", "JpFontSize", -1), 9);
            // cleanup is called by hand because Qt Test runs it only after the whole function, and
            // each pass builds a new window.
            cleanup();
        }
    }

    void storedPositionIsKeptOnTheScreen() {
        const QString ini = Write("far.ini", "[Option]\r\nMainTop=5000\r\nMainLeft=-300\r\n");
        TFormMain& w = Open({ini});
        const QRect area = w.screen()->availableGeometry();
        // MainTop=5000 lies below the screen, so the window is moved up until its frame's bottom
        // meets the area's bottom; MainLeft=-300 is pulled to the area's left edge.
        QCOMPARE(w.frameGeometry().bottom(), area.bottom());
        QCOMPARE(w.frameGeometry().left(), area.left());
    }

    void messageBoxIsCentredOverTheWindowAndKeptOnTheScreen() {
        TFormMain& w = Open({});
        const QRect area = w.screen()->availableGeometry();
        // With two thirds of the window's width past the right edge, a centred box would stick
        // out, so it is pulled back to the area's right edge.
        w.move(area.right() - w.frameGeometry().width() / 3, area.top() + 40);
        MessageWatcher messages;
        // ShowMessage is called directly on the platform layer.
        w.platform().ShowMessage("\nNo reading data.", MessageKind::Error, ButtonOk);
        QCOMPARE(messages.Texts, QStringList{"\nNo reading data."});
        const QRect box = messages.Frames.first();
        QCOMPARE(box.right(), area.right());
        QVERIFY(box.top() > w.frameGeometry().top());
    }

    void centringRuleClampsInItsOrder_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QPoint>("at");
        const QRect area(0, 0, 1000, 700);
        Q_UNUSED(area);
        // The owner's centre is (300, 250), so a 200 x 100 box starts at (200, 200).
        QTest::addRow("centred") << QRect(100, 100, 400, 300) << QSize(200, 100)
                                 << QPoint(200, 200);
        // The owner's centre x of 1100 would put the box at 1000..1200, so it is pulled back to
        // 1000 - 200 = 800.
        QTest::addRow("right edge")
            << QRect(900, 100, 400, 300) << QSize(200, 100) << QPoint(800, 200);
        // The owner's centre y of -100 gives a top of -150, which is raised to the area's top, 0.
        QTest::addRow("top edge") << QRect(100, -200, 400, 200) << QSize(200, 100)
                                  << QPoint(200, 0);
        // A 900 px box in a 700 px area: centring gives y 250 - 450 = -200 and the top clamp would
        // give 0. The result of -200 shows that the bottom clamp, 700 - 900 = -200, is applied
        // after the top one.
        QTest::addRow("taller than the area")
            << QRect(100, 100, 400, 300) << QSize(200, 900) << QPoint(200, -200);
    }
    void centringRuleClampsInItsOrder() {
        QFETCH(QRect, owner);
        QFETCH(QSize, box);
        QFETCH(QPoint, at);
        QCOMPARE(CentredInArea(owner, box, QRect(0, 0, 1000, 700)), at);
    }

    void openDialogFiltersFollowTheFilterText() {
        // The filter text alternates description and patterns, separated by "|". Patterns joined
        // by ";" become space-separated inside brackets, and *.* becomes *.
        const QStringList filters = OpenDialogFilters(
            "Data file|*.nmea;*.txt;*.csv;*.pos|NMEA file|*.nmea;*.txt|CSV file|*.csv|"
            "RTKLIB file|*.pos|All file|*.*");
        QCOMPARE(filters,
                 (QStringList{"Data file (*.nmea *.txt *.csv *.pos)", "NMEA file (*.nmea *.txt)",
                              "CSV file (*.csv)", "RTKLIB file (*.pos)", "All file (*)"}));
    }

    void everyFieldShowsWhatTheCliPrints() {
        QProcess cli;
        // The command-line tool prints its results as JSON whose keys are the main window's object
        // names; it is given up to 60 s.
        cli.start(FIXTALLY_BINARY_DIR "/fixtally-cli", {StaticLog, "--json"});
        QVERIFY(cli.waitForFinished(60000));
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QVERIFY(!json.isEmpty());

        Open({StaticLog});
        int compared = 0;
        for (auto it = json.begin(); it != json.end(); ++it) {
            const QByteArray name = it.key().toUtf8();
            QString shown;
            // Each key is tried as a line edit, then a group box by its title, then a label.
            // StatusPanelN keys map to StatusBar1PanelN by their last character, and other keys
            // are skipped.
            if (auto* edit = window_->findChild<QLineEdit*>(name))
                shown = edit->text();
            else if (auto* group = window_->findChild<QGroupBox*>(name))
                shown = group->title();
            else if (auto* label = window_->findChild<QLabel*>(name))
                shown = label->text();
            else if (name.startsWith("StatusPanel"))
                shown = Find<QLabel>(("StatusBar1Panel" + name.right(1)).constData())->text();
            else
                continue;
            QCOMPARE(shown, it.value().toString());
            ++compared;
        }
        // The exact count shows that no expected field was skipped because its widget could not be
        // found.
        QCOMPARE(compared, 26 + 6);
    }
};

// QTEST_MAIN builds the application and runs the slots; the .moc include compiles the Q_OBJECT
// class declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
