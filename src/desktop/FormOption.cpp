/*
 * Builds the options dialog from static placement tables and binds each control to a setting of
 * the options model. CreateControls walks Groups in order, making a group box for each entry and a
 * widget for each Place. It finds the model field by the control's object name, so an edit, list
 * or check box writes straight into the setting it edits, and the two probability radios go
 * through ProbabilityClick. ShowModel copies the settings back into the widgets without firing
 * those handlers. Execute prepares the model, shows it and runs the dialog modally; OK and Cancel
 * go through Run, which refreshes both windows and closes the dialog when the model asks.
 */
#include "desktop/FormOption.h"

#include "app/OptionDialog.h"
#include "app/Program.h"
#include "desktop/DialogSupport.h"
#include "desktop/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <span>

namespace fixtally {

namespace {

// Chooses which kind of widget CreateControls makes for a Place.
enum class Kind { Edit, List, Check, Radio };

// Where each field of the model sits: its group, caption and geometry in the group.
struct Place {
    // Object name of the widget, and the key FindField and ShowModel use to match it with its
    // setting in the options model.
    const char* Control;
    Kind Type;
    // Text of the label beside the field, or the text of a check box or radio button; nullptr for
    // the second combo box of a pair, which has no label.
    const char* Caption;
    QRect Label; // empty for check boxes and radio buttons
    // Geometry of the widget itself, relative to its group box.
    QRect Field;
};

// One group box with the Places it holds; the order of Groups and of each Fields span is also the
// order in which Tab moves through the dialog.
struct GroupPlace {
    const char* Name;
    const char* Caption;
    QRect Geometry;
    std::span<const Place> Fields;
};

constexpr int H = 22; // height of a field row

const Place Shading[] = {
    {"LabeledEditBright", Kind::Edit, "Brightest", {10, 20, 62, H}, {74, 20, 48, H}},
    {"LabeledEditDark", Kind::Edit, "Darkest", {136, 20, 58, H}, {196, 20, 48, H}},
};
const Place CsvOption[] = {
    {"CheckBoxSepTime", Kind::Check, "Date + time", {}, {14, 20, 150, H}},
};
const Place DisplayDecimals[] = {
    {"LabeledEditPosDec", Kind::Edit, "Latitude,Longitude", {10, 20, 118, H}, {130, 20, 40, H}},
    {"LabeledEditErrDec", Kind::Edit, "Distance, 2drms", {176, 20, 104, H}, {282, 20, 40, H}},
    {"LabeledEditAltDec", Kind::Edit, "Altitude", {10, 50, 118, H}, {130, 50, 40, H}},
    {"LabeledEditDopDec", Kind::Edit, "DOP", {176, 50, 104, H}, {282, 50, 40, H}},
    {"CheckBoxDDMMSS", Kind::Check, "dd mm ss.sss", {}, {336, 20, 110, H}},
};
const Place CsvDecimals[] = {
    {"LabeledEditCsvLatLon", Kind::Edit, "Latitude,Longitude", {10, 20, 118, H}, {130, 20, 40, H}},
    {"LabeledEditCsvError", Kind::Edit, "Distance, 2drms", {176, 20, 104, H}, {282, 20, 40, H}},
    {"LabeledEditCsvAlt", Kind::Edit, "Altitude", {10, 50, 118, H}, {130, 50, 40, H}},
    {"LabeledEditCsvDop", Kind::Edit, "DOP", {176, 50, 104, H}, {282, 50, 40, H}},
    {"LabeledEditCsvSpeed", Kind::Edit, "Speed", {336, 20, 56, H}, {396, 20, 40, H}},
};
// In each quality pair the first list gets the operator items and the second, unlabelled, gets the
// quality items, as ListItems picks them by name.
const Place NmeaCsv[] = {
    {"ComboBoxNmeaQS", Kind::List, "Fix quality", {10, 20, 80, H}, {92, 20, 58, H}},
    {"ComboBoxNmeaQU", Kind::List, nullptr, {}, {156, 20, 130, H}},
    {"LabeledEditHDOP", Kind::Edit, "HDOP<=", {10, 50, 56, H}, {68, 50, 60, H}},
    {"LabeledEditVDOP", Kind::Edit, "VDOP<=", {150, 50, 56, H}, {208, 50, 60, H}},
    {"LabeledEditPDOP", Kind::Edit, "PDOP<=", {290, 50, 56, H}, {348, 50, 60, H}},
};
const Place Rtklib[] = {
    {"ComboBoxRtkQS", Kind::List, "Quality flag", {10, 20, 80, H}, {92, 20, 58, H}},
    {"ComboBoxRtkQU", Kind::List, nullptr, {}, {156, 20, 130, H}},
};
const Place Probability[] = {
    {"RadioButton2drms", Kind::Radio, "2drms", {}, {16, 20, 90, H}},
    {"RadioButtonCEP", Kind::Radio, "CEP(50%)", {}, {112, 20, 100, H}},
};
const Place DateFormat[] = {
    {"EditDateFormat", Kind::Edit, "Format", {10, 20, 50, H}, {62, 20, 112, H}},
};

// Group boxes in creation order, each with its geometry in the dialog's client area.
const GroupPlace Groups[] = {
    {"GroupBoxShading", " Shading of the graph ", {8, 10, 260, 51}, Shading},
    {"GroupBoxCsvOption", " CSV option ", {280, 10, 178, 51}, CsvOption},
    {"GroupBoxDisplayDecimals",
     " Number of decimals of display ",
     {8, 66, 450, 81},
     DisplayDecimals},
    {"GroupBoxCsvDecimals",
     " Number of decimals of the CSV output ",
     {8, 152, 450, 81},
     CsvDecimals},
    {"GroupBoxNmeaCsv", " NMEA,CSV ", {8, 238, 450, 81}, NmeaCsv},
    {"GroupBoxRtklib", " RTKLIB ", {8, 324, 450, 51}, Rtklib},
    {"GroupBoxProbability", " Probability unit ", {8, 380, 230, 51}, Probability},
    {"GroupBoxDateFormat", " Date format ", {273, 380, 185, 51}, DateFormat},
};

// Picks a combo box's entries by its object name: the two quality lists get their own items, and
// every other list, here the first of each pair, gets the operator items.
std::span<const std::string_view> ListItems(std::string_view control) {
    if (control == "ComboBoxNmeaQU") return OptionDialog::NmeaQualityItems();
    if (control == "ComboBoxRtkQU") return OptionDialog::RtklibQualityItems();
    return OptionDialog::OperatorItems();
}

} // namespace

// Parents the dialog to the main window and keeps references to it and to its program, so the
// dialog must not outlive either; the frame is sized from OptionDialog before any control is
// placed in it.
TFormOption::TFormOption(TFormMain& main) : QDialog(&main), main_(main), program_(main.program()) {
    SetupDialogFrame(this, "FormOption", OptionDialog::Caption, OptionDialog::ClientWidth,
                     OptionDialog::ClientHeight);
    CreateControls();
}

// Every handler reads and writes the options model through here; it lives in the program state, so
// its values outlast each showing of the dialog.
OptionDialog& TFormOption::Model() {
    return program_.Options;
}

void TFormOption::CreateControls() {
    // One watcher for the whole dialog; each edit and combo box is registered with it as it is
    // made.
    auto* enter = new EnterDiscarder(this);
    // Focusable widgets in creation order, chained into the tab order at the end together with
    // Cancel and OK.
    std::vector<QWidget*> order;
    for (const GroupPlace& g : Groups) {
        auto* group = new QGroupBox(g.Caption, this);
        group->setObjectName(g.Name);
        group->setGeometry(g.Geometry);
        for (const Place& p : g.Fields) {
            // A label is made only when both a caption and a non-empty label rectangle are given,
            // so check boxes, radios and the unlabelled combo boxes get none here.
            if (p.Caption && !p.Label.isEmpty()) DialogLabel(group, nullptr, p.Caption, p.Label);
            const std::string control = p.Control;
            // May be null; for an edit that marks the date format edit, which has no entry in the
            // model's field table.
            const OptionField* field = OptionDialog::FindField(control);
            switch (p.Type) {
            case Kind::Edit: {
                QLineEdit* edit = DialogEdit(group, p.Control, p.Field);
                edit->setMaxLength(int(OptionDialog::MaxLength(field)));
                enter->Watch(edit);
                order.push_back(edit);
                // The one edit without a field writes EditDateFormat directly and is not put in
                // edits_, so ShowModel's loop over the fields never reaches it and shows it on its
                // own.
                if (!field) {
                    editDateFormat_ = edit;
                    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
                        Model().EditDateFormat = text.toStdString();
                    });
                    break;
                }
                edits_[control] = edit;
                // textEdited fires only for the user's typing, not for text set in code, so
                // showing the model never writes it back.
                connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
                    *OptionDialog::Setting(program_, *field).Text = text.toStdString();
                });
                break;
            }
            case Kind::List: {
                auto* list = new QComboBox(group);
                list->setObjectName(p.Control);
                list->setGeometry(p.Field);
                // Editable with NoInsert: the user may type a value that is not in the list, and
                // typing never adds a new entry.
                list->setEditable(true);
                list->setInsertPolicy(QComboBox::NoInsert);
                list->lineEdit()->setMaxLength(int(OptionDialog::MaxLength(field)));
                for (std::string_view item : ListItems(control))
                    list->addItem(QString::fromUtf8(item.data(), qsizetype(item.size())));
                list->setMaxVisibleItems(list->count()); // every entry visible when dropped
                enter->Watch(list);
                order.push_back(list);
                lists_[control] = list;
                // currentTextChanged also fires for text set in code, which is why ShowModel
                // blocks the list's signals while setting it.
                connect(list, &QComboBox::currentTextChanged, this,
                        [this, field](const QString& text) {
                            *OptionDialog::Setting(program_, *field).Text = text.toStdString();
                        });
                break;
            }
            case Kind::Check: {
                auto* check = new QCheckBox(p.Caption, group);
                check->setObjectName(p.Control);
                check->setGeometry(p.Field);
                order.push_back(check);
                checks_[control] = check;
                // setChecked does not emit clicked, so ShowModel can set the box without this
                // handler writing back.
                connect(check, &QCheckBox::clicked, this, [this, field](bool ticked) {
                    *OptionDialog::Setting(program_, *field).Flag = ticked;
                });
                break;
            }
            case Kind::Radio: {
                auto* radio = new QRadioButton(p.Caption, group);
                radio->setObjectName(p.Control);
                radio->setGeometry(p.Field);
                const bool twoDrms = field != nullptr; // "RadioButtonCEP" has no field
                (twoDrms ? radio2drms_ : radioCep_) = radio;
                order.push_back(radio);
                connect(radio, &QRadioButton::clicked, this,
                        [this, twoDrms] { ProbabilityClick(twoDrms); });
                break;
            }
            }
        }
    }
    // Cancel and OK sit below the last group box and follow every field in the tab order.
    QPushButton* cancel = DialogButton(this, "ButtonCancel", "Cancel", QRect(300, 438, 70, 25));
    QPushButton* ok = DialogButton(this, "ButtonOK", "OK", QRect(388, 438, 70, 25));
    buttonCancel_ = cancel;
    order.push_back(cancel);
    order.push_back(ok);
    // Links each widget to the next; with widgets a, b, c it makes a→b and b→c.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    connect(cancel, &QPushButton::clicked, this,
            [this] { Run([this] { Model().ButtonCancelClick(program_); }, false); });
    connect(ok, &QPushButton::clicked, this,
            [this] { Run([this] { Model().ButtonOKClick(program_); }, true); });
}

// Each field is looked up first among the edits, then the lists, then the check boxes, and shown
// only when its setting has the matching kind of value, Text or Flag.
void TFormOption::ShowModel() {
    for (const OptionField& field : OptionDialog::Fields()) {
        const SettingRef ref = OptionDialog::Setting(program_, field);
        const std::string control(field.Control);
        if (auto e = edits_.find(control); e != edits_.end() && ref.Text) {
            ShowText(e->second, *ref.Text);
        } else if (auto l = lists_.find(control); l != lists_.end() && ref.Text) {
            const QString text = QString::fromStdString(*ref.Text);
            // Compared first, so an unchanged list keeps the text and cursor the user is typing
            // with.
            if (l->second->currentText() != text) {
                const QSignalBlocker blocker(l->second);
                l->second->setCurrentText(text);
            }
        } else if (auto c = checks_.find(control); c != checks_.end() && ref.Flag) {
            c->second->setChecked(*ref.Flag);
        }
    }
    const bool twoDrms = program_.Settings.TwoDrms;
    // Acts only when the radios disagree with the setting; checking one radio unchecks the other
    // in the same group, and setChecked emits no clicked, so ProbabilityClick is not reached.
    if (radio2drms_->isChecked() != twoDrms || radioCep_->isChecked() == twoDrms)
        (twoDrms ? radio2drms_ : radioCep_)->setChecked(true);
    ShowText(editDateFormat_, Model().EditDateFormat);
}

// The model is prepared before it is shown, so the widgets start from what FormActivate set; focus
// then starts on Cancel.
void TFormOption::Execute() {
    Model().FormActivate(program_);
    ShowModel();
    buttonCancel_->setFocus();
    ExecCentred(this, &main_);
}

// ShowModel first makes the radios match the setting, so click() then reaches the unchecked button
// and goes through ProbabilityClick just as a user click would.
void TFormOption::SelectOtherProbability() {
    ShowModel();
    (program_.Settings.TwoDrms ? radioCep_ : radio2drms_)->click();
}

void TFormOption::ProbabilityClick(bool twoDrms) {
    if (twoDrms)
        Model().RadioButton2drmsClick(program_);
    else
        Model().RadioButtonCEPClick(program_);
    // The main window is refreshed as well, since it shows values from the same program state the
    // unit change affects.
    main_.ShowModel();
}

// handler is the model's OK or Cancel action; counts runs it inside the main window's busy scope,
// which holds back that window's input and defers its closing while the count processes events.
void TFormOption::Run(const std::function<void()>& handler, bool counts) {
    if (counting_) return; // a count of OK processes events; no second click meanwhile
    if (counts) {
        counting_ = true;
        main_.RunBusy(handler);
        counting_ = false;
    } else {
        handler();
    }
    // Both windows are refreshed afterwards because either action may change values each of them
    // shows.
    ShowModel();
    main_.ShowModel();
    // The model decides whether the dialog closes; the visibility check keeps done from acting on
    // a dialog that is already closed.
    if (Model().CloseRequested && isVisible()) done(QDialog::Accepted);
}

// Esc and the title bar's close button end here and run the same Cancel action; while OK's count
// runs they are ignored, so the dialog stays open until it ends.
void TFormOption::reject() {
    if (counting_) return;
    Model().ButtonCancelClick(program_);
    ShowModel();
    main_.ShowModel();
    QDialog::reject();
}

} // namespace fixtally
