#include "masterdata/FCadPaises.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibToolBar.h"

QStringList ItensPaisesBarueri() {
    // Only the entries whose names this build carries are named; the remaining numbers of the
    // municipal table are offered by number until the full table is loaded.
    QStringList r;
    for (int i = 1; i <= 242; ++i) {
        QString nome;
        switch (i) {
        case 1:
            nome = QStringLiteral("BRASIL");
            break;
        case 2:
            nome = QStringLiteral("AFEGANISTAO");
            break;
        case 241:
            nome = QStringLiteral("ZAMBIA");
            break;
        case 242:
            nome = QStringLiteral("ZIMBABUE");
            break;
        default:
            nome = QStringLiteral("PAIS %1").arg(i, 3, 10, QLatin1Char('0'));
            break;
        }
        r << QStringLiteral("%1 - %2").arg(i, 3, 10, QLatin1Char('0')).arg(nome);
    }
    return r;
}

TCadPaises::TCadPaises(QWidget* owner)
    : TCadastroBase(owner, QStringLiteral("CadPaises"), QStringLiteral("Países"),
                    QStringLiteral("DMCadPaises"), QStringLiteral("dspPaises")) {
    DbECNome = new TCvDbEditChar(PanelDados);
    DbECNome->setObjectName(QStringLiteral("DbECNome"));
    DbECNome->SetMaxLength(60);
    DbECNome->SetDataSource(DataSource());
    DbECNome->SetDataField(QStringLiteral("NOME"));
    AdicionaCampo(QStringLiteral("Nome"), DbECNome);
    DbENCodigoBacen = new TCvDbEditNum(PanelDados);
    DbENCodigoBacen->setObjectName(QStringLiteral("DbENCodigoBacen"));
    DbENCodigoBacen->SetPicture(QStringLiteral("9999"));
    DbENCodigoBacen->SetDataSource(DataSource());
    DbENCodigoBacen->SetDataField(QStringLiteral("CODIGOBACEN"));
    AdicionaCampo(QStringLiteral("Código Banco Central"), DbENCodigoBacen);
    DbCBCodigoBarueri = new TCvDbComboBox(PanelDados);
    DbCBCodigoBarueri->setObjectName(QStringLiteral("DbCBCodigoBarueri"));
    DbCBCodigoBarueri->SetItems(ItensPaisesBarueri());
    DbCBCodigoBarueri->SetDataSource(DataSource());
    DbCBCodigoBarueri->SetDataField(QStringLiteral("CODIGOBARUERI"));
    AdicionaCampo(QStringLiteral("Código Municipal (Barueri)"), DbCBCodigoBarueri);

    // countries are neither created nor deleted here, and only the municipal code changes
    delete ToolBar->BotaoInclue;
    ToolBar->BotaoInclue = nullptr;
    delete ToolBar->BotaoExclue;
    ToolBar->BotaoExclue = nullptr;
    // the list report comes with the report selection forms
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        if (ToolBar->BotaoImprime) ToolBar->BotaoImprime->setEnabled(false);
    };
    Parametros = {QStringLiteral("PK")};
    ToolBar->CamposPesquisa = QStringLiteral("CodigoBacen|Código Banco central;Nome|Nome;");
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
