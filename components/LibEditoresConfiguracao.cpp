/*
 * Gives the configuration registers their common parts: toolbar settings, export and import
 * buttons, detail groups and the rule that a field has one source. ImportaConfiguracaoCadastro
 * wraps ImportaArquivoConfiguracao and moves the form to the new record, or back to the old one on
 * failure. A detail group is opened by AbreGrupoDetalhe, gets its fields in Campos and is
 * completed by FechaGrupoDetalhe. TOrigemUnicaCampo needs Liga first, then Observa on focus
 * events, since Preenchido depends on what the focus recorded.
 */
#include "components/LibEditoresConfiguracao.h"

#include "components/CLibDbComboBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Returns the export button first and the import button second. Form->ToolBar is copied into the
// click handler, so it must exist before this call.
std::pair<QPushButton*, QPushButton*>
CriaBotoesExportaImporta(TCadastroBase* Form, const QString& LegendaExporta,
                         std::initializer_list<QPushButton*> Antes,
                         const std::function<QString()>& NomeProposto, const QString& NomeImportacao,
                         const std::function<void(const QString&)>& Exportar,
                         const std::function<void(const QString&)>& Importar) {
    auto* exporta = new QPushButton(LegendaExporta, Form);
    exporta->setObjectName(u"BtnExporta"_s);
    auto* importa = new QPushButton(u"Importa"_s, Form);
    importa->setObjectName(u"BtnImporta"_s);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : Antes)
        botoes->addWidget(b);
    botoes->addWidget(exporta);
    botoes->addWidget(importa);
    botoes->addStretch();
    // the buttons work while browsing: they stay out of the data panel
    if (auto* v = qobject_cast<QVBoxLayout*>(Form->layout())) v->insertLayout(1, botoes);
    LigaExportaImporta(exporta, importa, Form->ToolBar, Form, NomeProposto, NomeImportacao, Exportar,
                       Importar);
    return {exporta, importa};
}

void ImportaConfiguracaoCadastro(TCadastroBase* Form, const QString& Arquivo,
                                 const std::vector<std::pair<QString, TClientDataSet*>>& Secoes,
                                 const QString& GeneratorMestre, TLigaDetalhesImportacao Liga,
                                 QWidget* Desligado) {
    const int anterior = Form->cds()->PegaPk();
    // AposAbrir runs twice for AntesEDepois, here and after a successful import, not at all for
    // Nunca, and once, after the import, for any other value.
    if (Liga == TLigaDetalhesImportacao::AntesEDepois) Form->AposAbrir();
    int novo = 0;
    // Both ways out have to enable it again, hence the same line in the catch and after it.
    if (Desligado) Desligado->setEnabled(false);
    try {
        novo = ImportaArquivoConfiguracao(
            Arquivo, *Form->cds(),
            [&Secoes](const QString& Nome) -> TClientDataSet* {
                for (const auto& [nome, ds] : Secoes)
                    if (Nome.compare(nome, Qt::CaseInsensitive) == 0) return ds;
                // A section that is not in Secoes gives null, which ImportaArquivoConfiguracao
                // reports to the importer as not existing.
                return nullptr;
            },
            Form, GeneratorMestre);
    } catch (...) {
        if (Desligado) Desligado->setEnabled(true);
        // The form returns to the record it had before the import, and only then does the error go
        // on to the caller.
        Form->ToolBar->PosicionaRegistro(anterior, true);
        throw;
    }
    if (Desligado) Desligado->setEnabled(true);
    Form->ToolBar->PosicionaRegistro(novo, true);
    if (Liga != TLigaDetalhesImportacao::Nunca) Form->AposAbrir();
    Form->ToolBar->RecarregaRegistroAtual();
}

void TOrigemUnicaCampo::Liga(QObject* Filtro, TCvClientDataSet* Campos, TCvDbComboBox* Campo,
                             TCvDbEditChar* TextoFixo, TCvDbEditChar* Calculado) {
    campos_ = Campos;
    campo_ = Campo;
    textoFixo_ = TextoFixo;
    calculado_ = Calculado;
    for (QWidget* w :
         {static_cast<QWidget*>(Campo), static_cast<QWidget*>(TextoFixo), static_cast<QWidget*>(Calculado)}) {
        // Events go to Filtro, which has to hand them to Observa. Only children that exist now are
        // covered, so Liga comes after the controls are complete.
        w->installEventFilter(Filtro);
        // the combo's own edit takes the focus
        for (QWidget* filho : w->findChildren<QWidget*>())
            filho->installEventFilter(Filtro);
    }
}

QString TOrigemUnicaCampo::CampoDe(QObject* Controle) const {
    return Controle == campo_       ? u"CAMPO"_s
           : Controle == textoFixo_ ? u"TEXTOFIXO"_s
           : Controle == calculado_ ? u"CALCULADO"_s
                                    : QString();
}

void TOrigemUnicaCampo::Observa(QObject* Alvo, QEvent* Evento) {
    if (!campos_) return;
    // Focus in the combo's inner edit counts as focus in the combo, the control Preenchido
    // compares with.
    QObject* Objeto = Alvo->parent() == campo_ ? campo_ : Alvo;
    if (Evento->type() == QEvent::FocusIn && campos_->Active() && !campos_->IsEmpty()) {
        const QString campo = CampoDe(Objeto);
        // The field's content on entry decides: an empty one records the control, a filled one
        // clears the record, so correcting an existing value does not clear the other two sources
        // later.
        if (!campo.isEmpty())
            vazioAoEntrar_ = campos_->FieldByName(campo)->AsString().isEmpty() ? Objeto : nullptr;
    }
}

void TOrigemUnicaCampo::Preenchido(QObject* Controle) {
    if (!campos_ || !campos_->EmEdicao() || vazioAoEntrar_ != Controle) return;
    // Forgotten at once, so one entry into a control clears the other sources one time at most.
    vazioAoEntrar_ = nullptr;
    QString digitado;
    if (Controle == campo_) digitado = campo_->GetAsTextSemLiterais();
    if (Controle == textoFixo_) digitado = textoFixo_->text();
    if (Controle == calculado_) digitado = calculado_->text();
    if (digitado.isEmpty()) return;
    // a field has one source: the one just filled
    const QString proprio = CampoDe(Controle);
    // With 001 typed in the fixed text, TEXTOFIXO is kept while CAMPO and CALCULADO are cleared.
    for (const QString& c : {u"CAMPO"_s, u"TEXTOFIXO"_s, u"CALCULADO"_s})
        if (c != proprio) campos_->FieldByName(c)->Clear();
}

void ConfiguraToolBarConfiguracao(TCadastroBase* Form, TCvDbEditNum* Codigo, const QString& Numeracao,
                                  const QString& Generator) {
    Form->cds()->IgnoraTipoSelect = true;
    Form->ToolBar->SetCampoChave(Codigo);
    Form->Parametros = {u"PK"_s};
    Form->ToolBar->CamposPesquisa = u"Codigo|Código;Descricao|Descrição;"_s;
    Form->ToolBar->TipoPesquisa = tpIgual;
    Form->ToolBar->SetTabelaNumeroAutomatica(Numeracao);
    Form->ToolBar->Generator = Generator;
}

TGrupoDetalhe AbreGrupoDetalhe(QWidget* Pai, const QString& Nome, const QString& Titulo,
                               const QString& NomeToolBar) {
    TGrupoDetalhe g;
    g.Grupo = new TCvGroupBoxDetalhe(Pai);
    g.Grupo->setObjectName(Nome);
    g.Grupo->setTitle(Titulo);
    g.Coluna = new QVBoxLayout(g.Grupo);
    g.ToolBar = new TCvToolBarDetalhe(g.Grupo);
    g.ToolBar->setObjectName(NomeToolBar);
    CriaBotoesToolBarDetalhe(g.ToolBar);
    g.Coluna->addWidget(g.ToolBar);
    // Created without a parent: the group takes it over only in FechaGrupoDetalhe, so each opened
    // group has to be closed.
    g.Campos = new QFormLayout;
    return g;
}

// The order of the calls gives the column's order: the toolbar from AbreGrupoDetalhe, then the
// fields, then the grid. The group takes one row across both columns of Painel.
TCvDbGrid* FechaGrupoDetalhe(const TGrupoDetalhe& Grupo, QFormLayout* Painel, const QString& NomeGrade,
                             TDataSource* Fonte, TCvClientDataSet* DataSet) {
    Grupo.Coluna->addLayout(Grupo.Campos);
    auto* grade = new TCvDbGrid(Grupo.Grupo);
    grade->setObjectName(NomeGrade);
    grade->SetDataSource(Fonte);
    Grupo.Coluna->addWidget(grade);
    Painel->addRow(Grupo.Grupo);
    // The detail toolbar gets its dataset and grid only here, so it is not ready for use before
    // the group is closed.
    Grupo.ToolBar->DataSet = DataSet;
    Grupo.ToolBar->Grid = grade;
    return grade;
}
