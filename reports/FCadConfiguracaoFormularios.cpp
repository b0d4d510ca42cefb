/*
 * Builds the editor of forms printed on a grid of lines and columns, and keeps the lines of a
 * layout within the form's length. The layout record holds that length, the areas in
 * cdsLoopFormularios hold line ranges, and the selected fields hold a line and column each.
 * ErroLoop and ErroLinhaCampo test the current area and field; on saving, ErroLinhasGuardadas
 * walks through what is stored and applies both tests again. CompactaCampos rewrites columns and
 * sizes of the fields when their compacted state changes.
 */
#include "reports/FCadConfiguracaoFormularios.h"

#include <QLabel>

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/FLibCompactaCampos.h"
#include "reports/FLibReposicionaLinhaColuna2.h"
#include "reports/FuncoesImpressaoFormulario.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A missing or null field counts as 0, so a line left blank never exceeds the form's length.
double Numero(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}
} // namespace

TCadConfiguracaoFormularios::TCadConfiguracaoFormularios(QWidget* owner, int pFinalidade)
    : TCadConfigFormulariosBase(owner, u"CadConfiguracaoFormularios"_s,
                                u"Configuração de "_s + NomeFinalidadeFormulario(pFinalidade), pFinalidade,
                                false) {
    // The pages are filled from this constructor because virtual calls made while the base is
    // being constructed do not reach the overrides of this class.
    MontaCabecalho(paginaCabecalho_);
    MontaPrincipalCampo(paginaPrincipalCampo_);
    BtnCompacta = new QPushButton(u"C"_s, GBCampos);
    BtnCompacta->setObjectName(u"BtnCompacta"_s);
    TBarDCamposFormularioSelecionados->AdicionaBotao(BtnCompacta);
    connect(BtnCompacta, &QPushButton::clicked, this, [this] { CompactaCampos(); });
    // the sheet-number and legal-sentence lines must fit in the form
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        const TClientDataSet& ds = *cds();
        const double tamanho = Numero(ds, u"TAMANHOFORMULARIO");
        // The last line itself is allowed: in a form of 66 lines, 66 passes and 67 is refused.
        // LINHAPORTCAT is tested for every purpose, even when its group is hidden.
        if (Numero(ds, u"LINHAFOLHA") > tamanho || Numero(ds, u"LINHAPORTCAT") > tamanho) {
            Mensagem(u"Linha maior que o Tamanho do Formulario"_s, 1, 2);
            // Showing the message does not stop the save; the button's process has to be
            // interrupted as well.
            b->InterrompeProcesso();
            return;
        }
        const QString erro = ErroLinhasGuardadas();
        if (erro.isEmpty()) return;
        // The start of the text selects the message's second argument, so rewording "Linha Final"
        // in ErroLoop also changes how this message is shown.
        Mensagem(erro, erro.startsWith(u"Linha Final"_s) ? 2 : 1, 2);
        b->InterrompeProcesso();
    };
}

void TCadConfiguracaoFormularios::MontaCabecalho(QWidget* Pagina) {
    auto* v = new QVBoxLayout(Pagina);
    auto* f = new QFormLayout;
    v->addLayout(f);
    TCamposCadastro c(Pagina, f, DataSource());
    DbENTamanhoFormulario = c.Campo<TCvDbEditNum>(
        u"DbENTamanhoFormulario"_s, u"999"_s, u"TAMANHOFORMULARIO"_s, u"Linhas Formulario"_s, Obrigatorio);
    DbRGLinhasPorPolegada = new TCvDbRadioGroup(Pagina);
    DbRGLinhasPorPolegada->setObjectName(u"DbRGLinhasPorPolegada"_s);
    DbRGLinhasPorPolegada->SetItems({u"1/6"_s, u"1/8"_s});
    DbRGLinhasPorPolegada->SetValues({u"6"_s, u"8"_s});
    DbRGLinhasPorPolegada->SetColumns(2);
    DbRGLinhasPorPolegada->SetDataSource(DataSource());
    DbRGLinhasPorPolegada->SetDataField(u"LINHASPORPOLEGADA"_s);
    f->addRow(u"Salto de Linha"_s, DbRGLinhasPorPolegada);
    DbCBLoopVariavel =
        c.Campo<TCvDbCheckBox>(u"DbCBLoopVariavel"_s, {}, u"LOOPVARIAVEL"_s, u"Loop Variável"_s);
    DbCBEjectNoFinal =
        c.Campo<TCvDbCheckBox>(u"DbCBEjectNoFinal"_s, {}, u"EJECTNOFINAL"_s, u"Eject no Final"_s);

    auto* folha = new QGroupBox(u" Folha NN/TT: "_s, Pagina);
    folha->setObjectName(u"GBFolha"_s);
    auto* ff = new QFormLayout(folha);
    TCamposCadastro cf(folha, ff, DataSource());
    DbENLinhaFolha = cf.Campo<TCvDbEditNum>(u"DbENLinhaFolha"_s, u"999"_s, u"LINHAFOLHA"_s, u"Linha"_s);
    DbENColunaFolha = cf.Campo<TCvDbEditNum>(u"DbENColunaFolha"_s, u"999"_s, u"COLUNAFOLHA"_s, u"Coluna"_s);
    v->addWidget(folha);

    GBNotaSaida = new QGroupBox(u" Nota de Saída: "_s, Pagina);
    GBNotaSaida->setObjectName(u"GBNotaSaida"_s);
    auto* fn = new QFormLayout(GBNotaSaida);
    TCamposCadastro cn(GBNotaSaida, fn, DataSource());
    cn.Campo<TCvDbEditNum>(u"DbENLinhaPortCat"_s, u"999"_s, u"LINHAPORTCAT"_s,
                           u" Descritivo Portaria CAT 32/96, art.32: Linha"_s);
    cn.Campo<TCvDbEditNum>(u"DbENColunaPortCat"_s, u"999"_s, u"COLUNAPORTCAT"_s, u"Coluna"_s);
    cn.Campo<TCvDbCheckBox>(u"DbCBNFSPreNumerada"_s, {}, u"NFSPRENUMERADA"_s, u"Pré Numerada"_s);
    // Only purpose 3 shows the group, but its controls are created and bound for all purposes.
    GBNotaSaida->setVisible(Finalidade == 3);
    v->addWidget(GBNotaSaida);
    v->addStretch();
}

void TCadConfiguracaoFormularios::MontaPrincipalCampo(QWidget* Pagina) {
    // The page must arrive with a QFormLayout already set; the cast does not check it.
    auto* f = static_cast<QFormLayout*>(Pagina->layout());
    TCamposCadastro c(Pagina, f, fonteCampos_);
    // clang-format off
    DbENLinha = c.Campo<TCvDbEditNum>(     u"DbENLinha"_s,     u"999"_s, u"LINHA"_s,      u"Linha"_s, Obrigatorio);
    DbENColuna = c.Campo<TCvDbEditNum>(    u"DbENColuna"_s,    u"999"_s, u"COLUNA"_s,     u"Coluna"_s, Obrigatorio);
    DbCBCompactado = c.Campo<TCvDbCheckBox>(u"DbCBCompactado"_s, {},      u"COMPACTADO"_s, u"Compactado"_s);
    DbCBExpandido = c.Campo<TCvDbCheckBox>( u"DbCBExpandido"_s,  {},      u"EXPANDIDO"_s,  u"Expandido"_s);
    DbCBNegrito = c.Campo<TCvDbCheckBox>(   u"DbCBNegrito"_s,    {},      u"NEGRITO"_s,    u"Negrito"_s);
    // clang-format on
}

QString TCadConfiguracaoFormularios::ErroLoop() const {
    const TClientDataSet& l = *cdsLoopFormularios();
    const double tamanho = Numero(*cds(), u"TAMANHOFORMULARIO");
    const double inicial = Numero(l, u"LINHAINICIAL");
    const double final = Numero(l, u"LINHAFINAL");
    if (inicial > tamanho || final > tamanho) return u"Linha maior que o Tamanho do Formulario"_s;
    const bool variavel = cds()->FieldByName(u"LOOPVARIAVEL")->AsString().trimmed() == u"S"_s;
    if (!variavel && final < inicial) return u"Linha Final não pode ser menor que Linha Inicial."_s;
    return {};
}

// Goes through the areas and, within each, its fields, until ErroLoop or ErroLinhaCampo returns a
// message. It moves the cursors of both datasets, because the two tests look only at the current
// records.
QString TCadConfiguracaoFormularios::ErroLinhasGuardadas() {
    // The areas and fields kept before are checked again as the layout stands now: a form made
    // shorter, or "Loop Variável" unticked, after they were entered must not leave a line outside
    // the form. The cursor stays on the area and field at fault.
    TClientDataSet& l = *cdsLoopFormularios();
    TClientDataSet& c = *cdsCamposFormularioSelecionados();
    const auto editando = [](const TClientDataSet& d) {
        return d.Active() && (d.State() == dsEdit || d.State() == dsInsert);
    };
    // Moving the cursor would disturb a record that is still being edited, so the check is skipped
    // then, as it is with no areas.
    if (!l.Active() || l.IsEmpty() || editando(l) || editando(c)) return {};
    const TBookmark marcaArea = l.GetBookmark();
    // Keeps the bound controls from following the cursor during the walk.
    l.DisableControls();
    c.DisableControls();
    QString erro;
    for (l.First(); !l.Eof(); l.Next()) {
        erro = ErroLoop();
        if (erro.isEmpty() && c.Active())
            for (c.First(); !c.Eof() && erro.isEmpty(); c.Next()) {
                erro = ErroLinhaCampo();
                // Leaves before the loop's Next, which would otherwise run ahead of the condition
                // and move the cursor off the field at fault.
                if (!erro.isEmpty()) break;
            }
        if (!erro.isEmpty()) break;
    }
    // Only a clean walk returns to the area where the user was.
    if (erro.isEmpty() && l.BookmarkValid(marcaArea)) l.GotoBookmark(marcaArea);
    c.EnableControls();
    l.EnableControls();
    return erro;
}

// Only areas whose FK_TIPOLOOP is below 2 have their fields compared with the form's length; a
// null type reads as 0 and is compared too.
QString TCadConfiguracaoFormularios::ErroLinhaCampo() const {
    // a field of the fixed part must fit in the form
    const TClientDataSet& l = *cdsLoopFormularios();
    if (Numero(l, u"FK_TIPOLOOP") < 2 &&
        Numero(*cdsCamposFormularioSelecionados(), u"LINHA") > Numero(*cds(), u"TAMANHOFORMULARIO"))
        return u"Linha maior que o Tamanho do Formulario"_s;
    return {};
}

// A new layout starts with 66 lines at 6 lines per inch, which makes a form of 11 inches.
void TCadConfiguracaoFormularios::DefaultsLayout() {
    TClientDataSet& c = *cds();
    c.FieldByName(u"TAMANHOFORMULARIO")->SetAsInteger(66);
    c.FieldByName(u"LINHASPORPOLEGADA")->SetAsInteger(6);
}

// The dialog works with integers, so locals carry its values to the double parameters. These
// receive nothing if the dialog returns false, while Linhas is passed straight to it. The ranges
// start at 0 to 999, the whole span of the three-digit line and column inputs.
bool TCadConfiguracaoFormularios::PerguntaReposicionamento(bool& Linhas, double& Quantidade, double& LinhaDe,
                                                           double& LinhaAte, double& ColunaDe,
                                                           double& ColunaAte) {
    int quantidade = 0, linhaDe = 0, linhaAte = 999, colunaDe = 0, colunaAte = 999;
    if (!AbreLibReposicionaLinhaColuna2(this, Linhas, quantidade, linhaDe, linhaAte, colunaDe, colunaAte))
        return false;
    Quantidade = quantidade;
    LinhaDe = linhaDe;
    LinhaAte = linhaAte;
    ColunaDe = colunaDe;
    ColunaAte = colunaAte;
    return true;
}

// Reads the fields into a vector, lets the global function of the same name recompute it, and
// writes the results back by position. The records must therefore come in the same order in both
// passes.
void TCadConfiguracaoFormularios::CompactaCampos() {
    TClientDataSet* c = cdsCamposFormularioSelecionados();
    if (!c->Active() || c->IsEmpty()) return;
    bool compacta = true, recalcula = false;
    if (!AbreLibCompactaCampos(this, compacta, recalcula)) return;
    const TBookmark atual = c->GetBookmark();
    c->DisableControls();
    const QString indice = c->IndexFieldNames();
    // With an index containing COLUNA, posting a new column could move the record during the
    // second pass and pair the rest with the wrong entries.
    c->SetIndexFieldNames(QString());
    std::vector<TCampoCompactacao> campos;
    for (c->First(); !c->Eof(); c->Next())
        campos.push_back({c->FieldByName(u"COLUNA")->AsInteger(), c->FieldByName(u"TAMANHO")->AsInteger(),
                          c->FieldByName(u"COMPACTADO")->AsString().trimmed() == u"S"_s});
    // The copy is what tells, after the calculation, which fields changed state.
    const auto antes = campos;
    ::CompactaCampos(campos, compacta, recalcula);
    size_t i = 0;
    for (c->First(); !c->Eof(); c->Next(), ++i) {
        // Only fields whose compacted state was switched are written; one that was already in the
        // chosen state keeps its record untouched.
        if (campos[i].Compactado == antes[i].Compactado) continue;
        c->Edit();
        c->FieldByName(u"COLUNA")->SetAsInteger(campos[i].Coluna);
        if (campos[i].Tamanho != antes[i].Tamanho)
            c->FieldByName(u"TAMANHO")->SetAsInteger(campos[i].Tamanho);
        c->FieldByName(u"COMPACTADO")->SetAsString(campos[i].Compactado ? u"S"_s : u"N"_s);
        c->Post();
    }
    // The order is restored before the return to the field that was current, and the controls come
    // back last so they show only the final state.
    c->SetIndexFieldNames(indice);
    if (c->BookmarkValid(atual)) c->GotoBookmark(atual);
    c->EnableControls();
}

int AbreCadConfigFormularios(QWidget* Owner, int Finalidade, int PkConfiguracao) {
    return AbreCadConfigFormulariosBase(new TCadConfiguracaoFormularios(Owner, Finalidade), PkConfiguracao);
}
