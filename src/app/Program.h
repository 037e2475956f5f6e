#pragma once

#include <QString>

#include <memory>

class TForm1;
class TForm2;
class TKeyPad;

// The program object: creates the windows in their order and owns them until the program ends.
class Program {
public:
    explicit Program(const QString& executablePath);
    ~Program();

    // Shows the main window; the event loop runs until it has closed.
    void show();

    TForm1& Form1() { return *m_form1; }
    TForm2& Form2() { return *m_form2; }
    TKeyPad& KeyPad() { return *m_keyPad; }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TKeyPad> m_keyPad;
};
