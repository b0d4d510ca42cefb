#include "components/CLibCustomComboBox.h"
#include "AplicacaoTeste.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbLookupComboBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTextEdit>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class CustomComboBoxTest : public TesteComJanela {};

// A form short of room (a register's fields in a scroll area are given their minimum height)
// squeezes its memo, not the combos: each keeps the height of a line edit's line.
TEST_F(CustomComboBoxTest, ComboApertadoGuardaAAlturaDaLinha) {
    const struct {
        const char* nome;
        std::function<TCvCustomComboBox1*(QWidget*)> cria;
    } casos[] = {
        {"item", [](QWidget* p) { return new TCvDbComboBox(p); }},
        {"lookup", [](QWidget* p) { return new TCvDbLookupComboBox(p); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget janela;
        auto* campos = new QFormLayout(&janela);
        auto* edit = new QLineEdit(&janela);
        TCvCustomComboBox1* combo = c.cria(&janela);
        campos->addRow(u"Nome"_s, edit);
        campos->addRow(u"Tipo"_s, combo);
        campos->addRow(u"Observação"_s, new QTextEdit(&janela));
        janela.resize(300, campos->minimumSize().height());
        MostraJanela(janela);
        EXPECT_GE(combo->height(), combo->Edit()->sizeHint().height());
        EXPECT_GE(combo->height(), edit->height() - 2);
    }
}

} // namespace
