#include "app/Program.h"

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "io/ApplicationTitle.h"

using dialdex::setApplicationTitle;

Program::Program(const QString& executablePath) {
    setApplicationTitle(QStringLiteral("Dialdex"));
    m_form1 = std::make_unique<TForm1>(executablePath);
    m_form2 = std::make_unique<TForm2>();
    // Owned here, not by the main window, so it opens centred on the screen like the other windows.
    m_keyPad = std::make_unique<TKeyPad>(m_form1->modemDialog());
    m_form1->setCompanions(m_form2.get(), m_keyPad.get());
}

Program::~Program() = default;

void Program::show() {
    m_form1->show();
}
