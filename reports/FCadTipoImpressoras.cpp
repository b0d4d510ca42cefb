/*
 * Maintains the register of printer types, where the chosen driver decides which extra settings
 * can be edited. AtualizaDriver keeps the driver's description and those settings in step with the
 * driver input, and runs on each text change, mode change and first display. When a printer name
 * is given, the form opens on that type for alteration, or starts a new one with the name filled
 * in.
 */
#include "reports/FCadTipoImpressoras.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/Field.h"
#include "reports/TiposImpressora.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

TCadTipoImpressoras::TCadTipoImpressoras(QWidget* owner)
    : TCadastroBase(owner, u"CadTipoImpressoras"_s, u"Tipo Impressora"_s, u"DMLib"_s,
                    u"dspCadTipoImpressora"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(         u"DbENCodigo"_s,         u"999999"_s, u"CODIGO"_s,              u"Código"_s);
    DbECNome = c.Campo<TCvDbEditChar>(          u"DbECNome"_s,           {},          u"NOME"_s,                u"Nome"_s);
    DbENDriver = c.Campo<TCvDbEditNum>(         u"DbENDriver"_s,         u"9"_s,      u"FK_DRIVERIMPRESSORA"_s, u"Driver"_s);
    LblDriver = new QLabel(PanelDados);
    LblDriver->setObjectName(u"LblDriver"_s);
    AdicionaCampo(QString(), LblDriver);
    DbENAvancoEsquerda = c.Campo<TCvDbEditNum>( u"DbENAvancoEsquerda"_s, u"99"_s,     u"AVANCOESQUERDA"_s,      u"Margem Esquerda (mm)"_s);
    DbECComandoCorte = c.Campo<TCvDbEditChar>(  u"DbECComandoCorte"_s,   {},          u"COMANDOCORTE"_s,        u"Comando de Corte"_s);
    // clang-format on
    DbECNome->SetMaxLength(60);
    DbECComandoCorte->SetMaxLength(100);

    MenuComandoCorte = new QMenu(this);
    for (const auto& [nome, formula] : PresetsComandoCorte()) {
        // Each menu action needs its own copy of the formula, since the loop variables are gone
        // when it is clicked.
        const QString f = formula;
        MenuComandoCorte->addAction(nome, this, [this, f] {
            // The record is touched only during an edit; the text box receives the formula in
            // either case.
            if (cds()->EmEdicao()) cds()->FieldByName(u"COMANDOCORTE"_s)->SetAsString(f);
            DbECComandoCorte->setText(f);
        });
    }
    DbECComandoCorte->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DbECComandoCorte, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuComandoCorte->popup(DbECComandoCorte->mapToGlobal(p)); });
    connect(DbENDriver, &QLineEdit::textChanged, this, [this] { AtualizaDriver(); });

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;NOME|Nome;"_s;
    ToolBar->CamposExibirGrid = u"CODIGO;NOME;DESCRICAO"_s;
    ToolBar->SetTabelaNumeroAutomatica(u"TIPOS IMPRESSORAS"_s);
    ToolBar->Generator = u"G_TIPOIMPRESSORA"_s;
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        // State 1 is given a starting left margin of 6 mm. Both settings begin disabled and
        // AtualizaDriver then enables the one that suits the driver.
        if (ToolBar->Estado == 1) {
            cds()->FieldByName(u"AVANCOESQUERDA"_s)->SetAsInteger(6);
            DbENAvancoEsquerda->setEnabled(false);
            DbECComandoCorte->setEnabled(false);
        }
        AtualizaDriver();
    };
    ToolBar->OnAfterShow = [this](QObject*) { AtualizaDriver(); };
}

// Looks up the driver's description and adjusts the inputs that depend on it. It reads the text
// rather than the field, so it reacts while the user is still typing.
void TCadTipoImpressoras::AtualizaDriver() {
    // Empty or non-numeric text becomes 0, which skips the query and clears the description.
    const int driver = DbENDriver->text().trimmed().toInt();
    QString descricao;
    if (driver > 0) {
        auto ds = CriaConsultaGenerica(u"select DESCRICAO from DRIVERIMPRESSORA where PK = :PK"_s,
                                       {{u"PK"_s, driver}});
        ds->Open();
        if (ds->RecordCount() > 0) descricao = ds->FieldByName(u"DESCRICAO"_s)->AsString();
    }
    LblDriver->setText(descricao);
    // Outside states 1 and 2 the enabling is left alone. Within them driver 7 opens the left
    // margin, driver 1 the cut command, and any other driver neither.
    if (ToolBar->Estado == 1 || ToolBar->Estado == 2) {
        DbENAvancoEsquerda->setEnabled(driver == 7);
        DbECComandoCorte->setEnabled(driver == 1);
    }
}

void TCadTipoImpressoras::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    // The zero timer puts the opening off until control returns to the event loop, after this show
    // event has been handled.
    if (!NomeTipoImpressora.isEmpty()) QTimer::singleShot(0, this, [this] { AbreNoNome(); });
}

void TCadTipoImpressoras::AbreNoNome() {
    // Taking the name and emptying the member makes this a one-time action: showing the form again
    // does not repeat it.
    const QString nome = std::exchange(NomeTipoImpressora, QString());
    if (nome.isEmpty()) return;
    // Upper case on both sides makes the search ignore case; if several types match, the first row
    // returned is used.
    auto ds = CriaConsultaGenerica(u"select PK from TIPOIMPRESSORA where upper(NOME) = upper(:NOME)"_s,
                                   {{u"NOME"_s, nome}});
    ds->Open();
    int tecla = 0;
    if (ds->RecordCount() > 0) {
        ToolBar->PosicionaRegistro(ds->FieldByName(u"PK"_s)->AsInteger(), true);
        ToolBar->PressionaBotao(ToolBar->BotaoAltera, tecla);
    } else {
        ToolBar->PressionaBotao(ToolBar->BotaoInclue, tecla);
        // The button may not have led to an insert, so the name is set only if the dataset is
        // really being edited.
        if (cds()->EmEdicao()) cds()->FieldByName(u"NOME"_s)->SetAsString(nome);
    }
}

// Returns false when the form cannot be initialised, and true once it has been shown, whether or
// not anything was saved. The name must be set before ShowFormModal because showEvent reads it.
bool AbreLibCadTipoImpressoras(QWidget* Owner, const QString& NomeTipoImpressora) {
    std::unique_ptr<TCadTipoImpressoras> form(new TCadTipoImpressoras(Owner));
    if (!form->Inicializa(0)) return false;
    form->NomeTipoImpressora = NomeTipoImpressora;
    ShowFormModal(form.get());
    return true;
}
