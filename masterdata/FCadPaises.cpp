#include "masterdata/FCadPaises.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibToolBar.h"

using namespace Qt::StringLiterals;

QStringList ItensPaisesBarueri() {
    // Only the entries whose names this build carries are named; the remaining numbers of the
    // municipal table are offered by number until the full table is loaded.
    QStringList r;
    for (int i = 1; i <= 242; ++i) {
        QString nome;
        switch (i) {
        case 1:
            nome = u"BRASIL"_s;
            break;
        case 2:
            nome = u"AFEGANISTAO"_s;
            break;
        case 241:
            nome = u"ZAMBIA"_s;
            break;
        case 242:
            nome = u"ZIMBABUE"_s;
            break;
        default:
            nome = u"PAIS %1"_s.arg(i, 3, 10, QLatin1Char('0'));
            break;
        }
        r << u"%1 - %2"_s.arg(i, 3, 10, QLatin1Char('0')).arg(nome);
    }
    return r;
}

TCadPaises::TCadPaises(QWidget* owner)
    : TCadastroBase(owner, u"CadPaises"_s, u"Países"_s,
                    u"DMCadPaises"_s, u"dspPaises"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbECNome = c.Campo<TCvDbEditChar>(          u"DbECNome"_s,          {},        u"NOME"_s,          u"Nome"_s);
    DbENCodigoBacen = c.Campo<TCvDbEditNum>(    u"DbENCodigoBacen"_s,   u"9999"_s, u"CODIGOBACEN"_s,   u"Código Banco Central"_s);
    DbCBCodigoBarueri = c.Campo<TCvDbComboBox>( u"DbCBCodigoBarueri"_s, {},        u"CODIGOBARUERI"_s, u"Código Municipal (Barueri)"_s);
    // clang-format on
    DbECNome->SetMaxLength(60);
    DbCBCodigoBarueri->SetItems(ItensPaisesBarueri());

    // countries are neither created nor deleted here, and only the municipal code changes
    delete ToolBar->BotaoInclue;
    ToolBar->BotaoInclue = nullptr;
    delete ToolBar->BotaoExclue;
    ToolBar->BotaoExclue = nullptr;
    // the list report comes with the report selection forms
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        if (ToolBar->BotaoImprime) ToolBar->BotaoImprime->setEnabled(false);
    };
    Parametros = {u"PK"_s};
    ToolBar->CamposPesquisa = u"CodigoBacen|Código Banco central;Nome|Nome;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        DbECNome->setEnabled(false);
        DbENCodigoBacen->setEnabled(false);
        DbCBCodigoBarueri->setFocus();
    };
}

int AbreCadPaises(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadPaises(Owner), Pk);
}
