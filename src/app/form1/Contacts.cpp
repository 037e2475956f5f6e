// Contacts from other programs' files added to the list in edit mode, as one step of its history, and the list
// written as vCard or CSV for other programs.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/IniFilePlus.h"
#include "core/Labels.h"
#include "core/ListExport.h"
#include "core/WriteError.h"
#include "io/CellCodec.h"
#include "widgets/BusyCursor.h"
#include "widgets/DialogService.h"
#include "widgets/ImportMappingDialog.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

using dialdex::ContactList;
using dialdex::ImportChoice;
using dialdex::ImportPlan;

namespace {

const QStringList ImportFilters{QStringLiteral("Contacts (*.vcf *.vcard *.csv)"),
                                QStringLiteral("vCard files (*.vcf *.vcard)"), QStringLiteral("CSV files (*.csv)"),
                                QStringLiteral("All files (*)")};

enum class ExportFormat { VCard, Csv };
// In the order of ExportFormat.
const QStringList ExportFilters{QStringLiteral("vCard 4.0 (*.vcf)"), QStringLiteral("CSV, UTF-8 (*.csv)")};

// The format a file name asks for by its extension; else the filter chosen gives it, and its extension.
ExportFormat exportFormat(QString& fileName, int filter) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return ExportFormat::VCard;
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    const ExportFormat format = filter == 1 ? ExportFormat::Csv : ExportFormat::VCard;
    fileName += format == ExportFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".vcf");
    return format;
}

std::string localName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// The number after a numbering label: the next whole number, so that what is added follows what is there.
int64_t labelAfter(std::string_view label) {
    const double value = dialdex::labelValue(label);
    return static_cast<int64_t>(std::floor(std::clamp(value, 0.0, 1e15))) + 1;
}

// In edit mode the rows the import adds are numbered on from the last row (the table's own labels stay).
void labelAddedRows(const dialdex::PhoneTable& table, ImportPlan& plan) {
    if (plan.frame.firstCol == 0)
        return;
    const int32_t firstAdded = std::max(plan.rowCountBefore, plan.firstRow);
    int64_t label = labelAfter(table.CellText(0, plan.rowCountBefore - 1));
    for (size_t i = static_cast<size_t>(firstAdded - plan.firstRow); i < plan.rows.size(); ++i)
        plan.rows[i].setCell(0, std::to_string(label++));
}

} // namespace

void TForm1::ImportClick() {
    // An edit-mode command, like the row and column commands.
    if (!EditBtn->isChecked())
        return;
    const std::optional<FileChoice> file =
        DialogService::current().chooseFileToOpen(this, {QStringLiteral("Import"), m_contactFolder, ImportFilters});
    if (!file)
        return;
    m_contactFolder = QFileInfo(file->fileName).absolutePath();
    std::unique_ptr<ContactList> source;
    {
        const BusyCursor busy;
        source = std::make_unique<ContactList>(dialdex::readContactFile(localName(file->fileName)));
    }
    const dialdex::TableFrame frame = listFrame();
    const int32_t phoneColumn = ModemDlg->settings().phoneColumn;
    const std::optional<ImportChoice> choice =
        importChoice(*source, dialdex::listTitles(m_phoneList, frame), phoneColumn, file->fileName);
    if (!choice)
        return;

    std::shared_ptr<ImportPlan> plan;
    {
        const BusyCursor busy;
        plan = std::make_shared<ImportPlan>(dialdex::planImport(m_phoneList, frame, phoneColumn, *source, *choice));
        labelAddedRows(m_phoneList, *plan);
        m_history->record(QStringLiteral("Import"), [&] {
            m_history->applyImport(plan);
            if (plan->frame.firstCol == 0)
                return;
            int64_t label = labelAfter(m_phoneList.CellText(plan->colCountBefore - 1, 0));
            for (int32_t col = plan->colCountBefore; col < plan->colCountAfter(); ++col)
                m_phoneList.SetCellText(col, 0, std::to_string(label++));
        });
    }
    Resize();
    showMessage(QStringLiteral("Information"), QString::fromStdString(dialdex::importReport(plan->counts)),
                MessageIcon::Information);
}

std::optional<ImportChoice> TForm1::importChoice(const ContactList& source, const std::vector<std::string>& titles,
                                                 int32_t phoneColumn, const QString& fileName) {
    const dialdex::Setting& layouts = dialdex::setting(dialdex::SettingId::ImportLayouts);
    const std::string layout = dialdex::sourceLayout(source);
    const std::string section = dialdex::onDemandSection(layouts, layout);
    // What was chosen since the start is not in the file until the close.
    std::vector<std::pair<std::string, std::string>>& chosen = m_importLayouts[layout];
    const dialdex::TIniFilePlus ini(settingsFileName(), dialdex::TIniFilePlus::Mode::Pass);
    const auto remembered = [&](const std::string& key) -> std::optional<std::string> {
        for (const auto& [name, value] : chosen)
            if (name == key)
                return value;
        if (ini.ValueExists(section, key))
            return ini.ReadString(section, key, {});
        return std::nullopt;
    };
    ImportChoice choice =
        dialdex::choiceFromSettings(source, dialdex::defaultChoice(source, titles, phoneColumn), remembered);
    // Asked once for each layout; a file of it with a field not seen before (cards differ in what they hold) is asked
    // about again, with what is known already chosen.
    bool known = remembered("Numbers").has_value();
    for (const dialdex::ContactField& field : source.fields())
        known = known && remembered(field.key).has_value();
    if (known)
        return choice;

    ImportMappingDialog dialog(source, titles, choice, QFileInfo(fileName).fileName(), this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    choice = dialog.choice();
    for (const std::pair<std::string, std::string>& made : dialdex::choiceSettings(source, choice)) {
        const auto same =
            std::find_if(chosen.begin(), chosen.end(), [&](const auto& kept) { return kept.first == made.first; });
        if (same != chosen.end())
            same->second = made.second;
        else
            chosen.push_back(made);
        // The close writes only the keys the program knows of, and these it has been told.
        m_settingsRead.add(section, made.first);
    }
    return choice;
}

void TForm1::writeImportLayouts(dialdex::TIniFilePlus& ini, const dialdex::Setting& setting) const {
    if (setting.id != dialdex::SettingId::ImportLayouts)
        return;
    for (const auto& [layout, choices] : m_importLayouts)
        for (const auto& [key, value] : choices)
            ini.WriteString(dialdex::onDemandSection(setting, layout), key, value);
}

void TForm1::ExportClick() {
    // A tab shows part of the list: the user says which part goes. Edit mode shows the whole list.
    std::unique_ptr<dialdex::ListRows> rows;
    if (TabSet->TabIndex() > 0) {
        const QString tab = dialdex::cellDisplayText(TabSet->Tabs()[static_cast<size_t>(TabSet->TabIndex())]);
        const std::optional<int> which = DialogService::current().chooseItem(
            this, {QStringLiteral("Export"),
                   QStringLiteral("&Entries to export:"),
                   {QStringLiteral("The tab \u201C%1\u201D").arg(tab), QStringLiteral("The whole list")}});
        if (!which)
            return;
        rows = *which == 0 ? std::make_unique<dialdex::ListRows>(m_phoneList)
                           : std::make_unique<dialdex::ListRows>(MasterList);
    } else {
        rows = std::make_unique<dialdex::ListRows>(m_phoneList, listFrame());
    }
    std::optional<FileChoice> file =
        DialogService::current().chooseFileToSave(this, {QStringLiteral("Export"), m_contactFolder, ExportFilters});
    if (!file)
        return;
    const ExportFormat format = exportFormat(file->fileName, file->filter);
    m_contactFolder = QFileInfo(file->fileName).absolutePath();
    const std::string fileName = localName(file->fileName);
    dialdex::ReplaceReport report;
    try {
        const BusyCursor busy;
        report = format == ExportFormat::VCard
                     ? dialdex::exportVCardFile(*rows, ModemDlg->settings().phoneColumn, fileName)
                     : dialdex::exportCsvFile(*rows, fileName);
    } catch (const dialdex::WriteError& error) {
        // Said as a save that cannot write says it; the list is untouched.
        showMessage(QStringLiteral("Error"), QString::fromStdString(error.what()), MessageIcon::Stop);
        return;
    }
    warnOfWhatWasNotKept(fileName, report);
}
