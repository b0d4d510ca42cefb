#include "analysis/FCadConfigLancamentoContabil.h"

#include "analysis/LancamentosContabeis.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "framework/LibRegrasBancarias.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString Texto(TClientDataSet& ds, const char16_t* campo) {
    return ds.FieldByName(QString::fromUtf16(campo))->AsString();
}
} // namespace

TCadConfigLancamentoContabil::TCadConfigLancamentoContabil(QWidget* owner)
    : TCadastroBase(owner, u"CadConfigLancamentoContabil"_s,
                    u"Configuração Exportação de Lançamento Contábeis"_s, u"DMExportacaoContabil"_s,
                    u"dspConfigLctoContabil"_s) {
    cds()->SetName(u"cdsConfigLctoContabil"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo         = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,         u"999999"_s, u"CODIGO"_s,         u"Código"_s);
    DbECDescricao      = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,      {},          u"DESCRICAO"_s,      u"Descrição"_s, Obrigatorio);
    DbECNomeArquivo    = c.Campo<TCvDbEditChar>( u"DbECNomeArquivo"_s,    {},          u"NOMEARQUIVO"_s,    u"Nome Arquivo"_s);
    DbECCaminhoArquivo = c.Campo<TCvDbEditChar>( u"DbECCaminhoArquivo"_s, {},          u"CAMINHOARQUIVO"_s, u"Caminho Arquivo"_s);
    DbCBSolicitaLote   = c.Campo<TCvDbCheckBox>( u"DbCBSolicitaLote"_s,   {},          u"SOLICITALOTE"_s,   u"Solicita Lote"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbECNomeArquivo->SetMaxLength(50);
    DbECCaminhoArquivo->SetMaxLength(100);
    DbECNomeArquivo->SetOnValida([this](QObject*, bool& lValido) {
        if (cds()->EmEdicao() && !ValidaFormula(DbECNomeArquivo->text())) lValido = false;
    });

    // --- areas: one of each kind ---
    cdsAreas_ = std::make_unique<TCvClientDataSet>(u"cdsAreaLctoContabil"_s, this);
    cdsAreas_->SetIndexFieldNames(u"FK_TIPOAREALANCAMENTOCONTABIL"_s);
    auto* fonteAreas = new TDataSource(this);
    fonteAreas->SetDataSet(cdsAreas_.get());
    auto* gAreas = new TCvGroupBoxDetalhe(PanelDados);
    gAreas->setObjectName(u"GBAreas"_s);
    gAreas->setTitle(u"Áreas"_s);
    auto* vAreas = new QVBoxLayout(gAreas);
    TBDAreas = new TCvToolBarDetalhe(gAreas);
    TBDAreas->setObjectName(u"TBDAreas"_s);
    CriaBotoesToolBarDetalhe(TBDAreas);
    vAreas->addWidget(TBDAreas);
    auto* fAreas = new QFormLayout;
    DbLCBTipoArea = CriaLookupBancario(
        gAreas,
        {u"DbLCBTipoArea"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOAREALANCAMENTOCONTABIL T "
         u"Where ClausulaLookup"_s,
         u"T"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteAreas, u"FK_TIPOAREALANCAMENTOCONTABIL"_s);
    DbLCBTipoArea->Corvane()->Obrigatorio = true;
    fAreas->addRow(u"Tipo Área"_s, DbLCBTipoArea);
    vAreas->addLayout(fAreas);
    GridAreas = new TCvDbGrid(gAreas);
    GridAreas->setObjectName(u"GridAreas"_s);
    GridAreas->SetDataSource(fonteAreas);
    GridAreas->SetColunas(std::vector<TColunaDbGrid>{{u"FK_TIPOAREALANCAMENTOCONTABIL"_s, u"Tipo Área"_s}});
    vAreas->addWidget(GridAreas);
    campos_->addRow(gAreas);
    TBDAreas->DataSet = cdsAreas_.get();
    TBDAreas->Grid = GridAreas;
    TBDAreas->FieldMaster = u"PK"_s;
    TBDAreas->FieldLink = u"FK_CONFIGLANCAMENTOCONTABIL"_s;
    TBDAreas->Generator = u"G_AreaLancamentoContabil"_s;
    TBDAreas->AceitaRepetidos = false;
    TBDAreas->SetToolBarMaster(ToolBar);
    TBDAreas->SetCampoChave(DbLCBTipoArea, u"FK_TIPOAREALANCAMENTOCONTABIL"_s);

    // --- fields of the current area ---
    cdsCampos_ = std::make_unique<TCvClientDataSet>(u"cdsCamposLctoContabil"_s, this);
    cdsCampos_->SetIndexFieldNames(u"ORDEM"_s);
    cdsCampos_->AddCalculatedField(u"CalcCampoTextoCalc"_s, ftString, 1050);
    cdsCampos_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcCampoTextoCalc")
            ->SetAsString(Texto(ds, u"CAMPO") + Texto(ds, u"TEXTOFIXO") + Texto(ds, u"CALCULADO"));
    };
    auto* fonteCampos = new TDataSource(this);
    fonteCampos->SetDataSet(cdsCampos_.get());
    auto* gCampos = new TCvGroupBoxDetalhe(PanelDados);
    gCampos->setObjectName(u"GBCampos"_s);
    gCampos->setTitle(u"Campos"_s);
    auto* vCampos = new QVBoxLayout(gCampos);
    TBDCampos = new TCvToolBarDetalhe(gCampos);
    TBDCampos->setObjectName(u"TBDCampos"_s);
    CriaBotoesToolBarDetalhe(TBDCampos);
    vCampos->addWidget(TBDCampos);
    auto* fCampos = new QFormLayout;
    TCamposCadastro f(gCampos, fCampos, fonteCampos);
    // clang-format off
    DbENOrdem     = f.Campo<TCvDbEditNum>(  u"DbENOrdem"_s,     u"999"_s, u"ORDEM"_s,     u"Ordem"_s, Obrigatorio);
    DbCBCampo     = f.Campo<TCvDbComboBox>( u"DbCBCampo"_s,     {},       u"CAMPO"_s,     u"Campo"_s);
    DbECTextoFixo = f.Campo<TCvDbEditChar>( u"DbECTextoFixo"_s, {},       u"TEXTOFIXO"_s, u"Texto Fixo"_s);
    DbECCalculado = f.Campo<TCvDbEditChar>( u"DbECCalculado"_s, {},       u"CALCULADO"_s, u"Calculado"_s);
    // clang-format on
    DbECTextoFixo->SetMaxLength(500);
    DbECCalculado->SetMaxLength(500);
    vCampos->addLayout(fCampos);
    GridCampos = new TCvDbGrid(gCampos);
    GridCampos->setObjectName(u"GridCampos"_s);
    GridCampos->SetDataSource(fonteCampos);
    GridCampos->SetColunas(std::vector<TColunaDbGrid>{
        {u"ORDEM"_s, u"Ordem"_s}, {u"CalcCampoTextoCalc"_s, u"Campo / Texto Fixo / Calculado"_s}});
    vCampos->addWidget(GridCampos);
    campos_->addRow(gCampos);
    TBDCampos->DataSet = cdsCampos_.get();
    TBDCampos->Grid = GridCampos;
    TBDCampos->FieldMaster = u"PK"_s;
    TBDCampos->FieldLink = u"FK_AREALANCAMENTOCONTABIL"_s;
    TBDCampos->Generator = u"G_CampoLancamentoContabil"_s;
    TBDCampos->FieldCodigoItem = u"ORDEM"_s;
    TBDCampos->AceitaRepetidos = true;
    TBDCampos->SetToolBarMaster(TBDAreas);

    DbECCalculado->SetOnValida([this](QObject*, bool& lValido) {
        if (cdsCampos_->EmEdicao() && !ValidaFormula(DbECCalculado->text())) lValido = false;
        if (lValido) UmaOrigem(DbECCalculado);
    });
    DbCBCampo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbCBCampo); });
    DbECTextoFixo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbECTextoFixo); });
    for (QWidget* w : {static_cast<QWidget*>(DbCBCampo), static_cast<QWidget*>(DbECTextoFixo),
                       static_cast<QWidget*>(DbECCalculado)}) {
        w->installEventFilter(this);
        for (QWidget* filho : w->findChildren<QWidget*>())
            filho->installEventFilter(this);
    }
    TBDCampos->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        RenumeraOrdemCampos(cdsCampos_->PegaPk());
    };

    BtnExporta = new QPushButton(u"Exporta"_s, this);
    BtnExporta->setObjectName(u"BtnExporta"_s);
    BtnImporta = new QPushButton(u"Importa"_s, this);
    BtnImporta->setObjectName(u"BtnImporta"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnExporta);
    botoes->addWidget(BtnImporta);
    botoes->addStretch();
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertLayout(1, botoes);
    LigaExportaImporta(
        BtnExporta, BtnImporta, ToolBar, this,
        [this] {
            AposAbrir();
            return u"Config.Lançamentos Contábeis - "_s + cds()->FieldByName(u"DESCRICAO")->AsString();
        },
        u"Config. Lançamentos Contábeis"_s, [this](const QString& a) { ExportaArquivo(a); },
        [this](const QString& a) { ImportaArquivo(a); });

    ValidaCodigoUnico(DbENCodigo, u"CONFIGLANCAMENTOCONTABIL"_s, u"CODIGO"_s);
    cds()->IgnoraTipoSelect = true;
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Descricao|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"CONFIGURACAÇÃO EXPORTAÇÃO PRODUTOS"_s);
    ToolBar->Generator = u"G_ConfigLancamentoContabil"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert) cds()->FieldByName(u"SOLICITALOTE")->SetAsString(u"N"_s);
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        BtnExporta->setEnabled(false);
        BtnImporta->setEnabled(false);
        CarregaCamposDisponiveis();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        BtnExporta->setEnabled(true);
        BtnImporta->setEnabled(true);
    };
    ToolBar->BotaoImprime->setEnabled(false);
    CarregaCamposDisponiveis();
    resize(720, 860);
}

TCadConfigLancamentoContabil::~TCadConfigLancamentoContabil() {
    cdsCampos_->SetDataSetField(nullptr);
    cdsAreas_->SetDataSetField(nullptr);
}

void TCadConfigLancamentoContabil::AposAbrir() {
    if (!cdsAreas_->DataSetField())
        if (TField* f = cds()->FindField(u"QAreaLctoContabil")) cdsAreas_->SetDataSetField(f);
    if (!cdsCampos_->DataSetField() && cdsAreas_->Active())
        if (TField* f = cdsAreas_->FindField(u"QCamposLctoContabil")) cdsCampos_->SetDataSetField(f);
}

void TCadConfigLancamentoContabil::CarregaCamposDisponiveis() {
    campos_lista_ = CamposLancamentoContabil();
    campos_lista_.sort(Qt::CaseInsensitive);
    DbCBCampo->SetItems(campos_lista_);
}

bool TCadConfigLancamentoContabil::ValidaIdentificadorFormula(const QString& Nome) const {
    return campos_lista_.contains(Nome.trimmed(), Qt::CaseInsensitive);
}

bool TCadConfigLancamentoContabil::ValidaFormula(const QString& Formula) {
    if (Formula.trimmed().isEmpty()) return true;
    TCvInterpretador interpretador;
    bool valida = false;
    try {
        valida = interpretador.ValidaExpressao(
            Formula, [this](const QString& Nome) { return ValidaIdentificadorFormula(Nome); });
    } catch (const std::exception&) {
        valida = false;
    }
    if (!valida) ::Mensagem(QString::fromUtf8(MsgExpressaoInvalida), 1, 2);
    return valida;
}

bool TCadConfigLancamentoContabil::eventFilter(QObject* Alvo, QEvent* Evento) {
    QObject* Objeto = Alvo->parent() == DbCBCampo ? DbCBCampo : Alvo;
    if (Evento->type() == QEvent::FocusIn && cdsCampos_->Active() && !cdsCampos_->IsEmpty()) {
        const QString campo = Objeto == DbCBCampo       ? u"CAMPO"_s
                              : Objeto == DbECTextoFixo ? u"TEXTOFIXO"_s
                              : Objeto == DbECCalculado ? u"CALCULADO"_s
                                                        : QString();
        if (!campo.isEmpty())
            vazioAoEntrar_ = cdsCampos_->FieldByName(campo)->AsString().isEmpty() ? Objeto : nullptr;
    }
    return TCadastroBase::eventFilter(Alvo, Evento);
}

void TCadConfigLancamentoContabil::UmaOrigem(QObject* Controle) {
    if (!cdsCampos_->EmEdicao() || vazioAoEntrar_ != Controle) return;
    vazioAoEntrar_ = nullptr;
    QString digitado;
    if (Controle == DbCBCampo) digitado = DbCBCampo->GetAsTextSemLiterais();
    if (Controle == DbECTextoFixo) digitado = DbECTextoFixo->text();
    if (Controle == DbECCalculado) digitado = DbECCalculado->text();
    if (digitado.isEmpty()) return;
    // a field has one source: the one just filled
    const QString proprio = Controle == DbCBCampo       ? u"CAMPO"_s
                            : Controle == DbECTextoFixo ? u"TEXTOFIXO"_s
                                                        : u"CALCULADO"_s;
    for (const QString& c : {u"CAMPO"_s, u"TEXTOFIXO"_s, u"CALCULADO"_s})
        if (c != proprio) cdsCampos_->FieldByName(c)->Clear();
}

void TCadConfigLancamentoContabil::RenumeraOrdemCampos(int PkSalvo) {
    if (!cdsCampos_->Active() || cdsCampos_->EmEdicao()) return;
    cdsCampos_->DisableControls();
    std::vector<TOrdemCampoRemessa> campos;
    for (cdsCampos_->First(); !cdsCampos_->Eof(); cdsCampos_->Next())
        campos.push_back({cdsCampos_->PegaPk(), cdsCampos_->FieldByName(u"ORDEM")->AsInteger()});
    RenumeraCamposRemessa(campos, PkSalvo);
    for (const TOrdemCampoRemessa& c : campos)
        if (cdsCampos_->Locate(u"PK"_s, c.Pk) && cdsCampos_->FieldByName(u"ORDEM")->AsInteger() != c.Ordem) {
            cdsCampos_->Edit();
            cdsCampos_->FieldByName(u"ORDEM")->SetAsInteger(c.Ordem);
            cdsCampos_->Post();
        }
    cdsCampos_->Locate(u"PK"_s, PkSalvo);
    cdsCampos_->EnableControls();
}

QString TCadConfigLancamentoContabil::ExportaLayoutLancamento() {
    QString texto = ExportaDataSetTexto(*cds(), {u"Pk"_s, u"Codigo"_s}, u"G_ConfigLancamentoContabil"_s, true,
                                        nullptr, QString());
    if (!cdsAreas_->Active()) return texto;
    const TBookmark marca = cdsAreas_->GetBookmark();
    cdsAreas_->DisableControls();
    for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next()) {
        texto += ExportaDataSetTexto(*cdsAreas_, {u"Pk"_s}, u"G_AreaLancamentoContabil"_s, true, cds(),
                                     u"FK_ConfigLancamentoContabil"_s);
        if (cdsCampos_->Active())
            texto += ExportaDataSetTexto(*cdsCampos_, {u"Pk"_s}, u"G_CampoLancamentoContabil"_s, false,
                                         cdsAreas_.get(), u"FK_AreaLancamentoContabil"_s);
    }
    if (cdsAreas_->BookmarkValid(marca)) cdsAreas_->GotoBookmark(marca);
    cdsAreas_->EnableControls();
    return texto;
}

bool TCadConfigLancamentoContabil::ExportaArquivo(const QString& Arquivo) {
    return GravaArquivoConfiguracao(Arquivo, ExportaLayoutLancamento());
}

void TCadConfigLancamentoContabil::ImportaArquivo(const QString& Arquivo) {
    const int anterior = cds()->PegaPk();
    AposAbrir();
    int novo = 0;
    GridCampos->setEnabled(false);
    try {
        novo = ImportaArquivoConfiguracao(
            Arquivo, *cds(),
            [this](const QString& Nome) -> TClientDataSet* {
                if (Nome.compare(u"cdsConfigLctoContabil"_s, Qt::CaseInsensitive) == 0) return cds();
                if (Nome.compare(u"cdsAreaLctoContabil"_s, Qt::CaseInsensitive) == 0) return cdsAreas_.get();
                if (Nome.compare(u"cdsCamposLctoContabil"_s, Qt::CaseInsensitive) == 0)
                    return cdsCampos_.get();
                return nullptr;
            },
            this, u"G_ConfigLancamentoContabil"_s);
    } catch (...) {
        GridCampos->setEnabled(true);
        ToolBar->PosicionaRegistro(anterior, true);
        throw;
    }
    GridCampos->setEnabled(true);
    ToolBar->PosicionaRegistro(novo, true);
    AposAbrir();
    ToolBar->RecarregaRegistroAtual();
}

int AbreCadConfigLancamentoContabil(QWidget* Owner, int Pk) {
    std::unique_ptr<TCadConfigLancamentoContabil> form(new TCadConfigLancamentoContabil(Owner));
    if (!form->Inicializa(Pk)) return 0;
    ShowFormModal(form.get());
    if (form->ToolBar->PkRetorno != 0) return form->ToolBar->PkRetorno;
    return form->cds()->Active() && !form->cds()->IsEmpty() ? form->cds()->PegaPk() : 0;
}
