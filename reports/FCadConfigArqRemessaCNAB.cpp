#include "reports/FCadConfigArqRemessaCNAB.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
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
#include "platform/dataset/Params.h"
#include "reports/CvInterpretador.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString Texto(TClientDataSet& ds, const char16_t* campo) {
    return ds.FieldByName(QString::fromUtf16(campo))->AsString();
}
} // namespace

TCadConfigArqRemessaCNAB::TCadConfigArqRemessaCNAB(QWidget* owner)
    : TCadastroBase(owner, u"CadConfigArqRemessaCNAB"_s, u"Configuração Arquivo de Remessa CNAB"_s,
                    u"DMConfigArquivosCNAB"_s, u"dspConfigRemessaCNAB"_s) {
    cds()->SetName(u"cdsConfigRemessaCNAB"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbRGPagarReceber =
        CriaRadioBancario(PanelDados, u"DbRGPagarReceber"_s, QString(), {u"Receber"_s, u"Pagar"_s},
                          {u"R"_s, u"P"_s}, DataSource(), u"PAGARRECEBER"_s);
    DbRGPagarReceber->OnChange = [this](QObject*) {
        if (cds()->EmEdicao()) MontaListaCampos();
    };
    campos_->addRow(DbRGPagarReceber);
    DbECFormulaNomeArquivo = c.Campo<TCvDbEditChar>(u"DbECFormulaNomeArquivo"_s, {}, u"FORMULANOMEARQUIVO"_s,
                                                    u"Formula Nome Arquivo"_s);
    DbECFormulaNomeArquivo->SetMaxLength(200);
    DbECFormulaNomeArquivo->SetOnValida([this](QObject*, bool& lValido) {
        if (cds()->EmEdicao() && !ValidaFormula(DbECFormulaNomeArquivo->text())) lValido = false;
    });

    // --- areas: the kinds of line ---
    cdsAreas_ = std::make_unique<TCvClientDataSet>(u"cdsAreaRemessaCNAB"_s, this);
    cdsAreas_->SetIndexFieldNames(u"FK_TIPOAREAARQUIVOCNAB;LINHA"_s);
    auto* fonteAreas = new TDataSource(this);
    fonteAreas->SetDataSet(cdsAreas_.get());
    auto* gAreas = new TCvGroupBoxDetalhe(PanelDados);
    gAreas->setObjectName(u"GBAreas"_s);
    gAreas->setTitle(u"Areas Arquivo Texto"_s);
    auto* vAreas = new QVBoxLayout(gAreas);
    TBDAreas = new TCvToolBarDetalhe(gAreas);
    TBDAreas->setObjectName(u"TBDAreas"_s);
    CriaBotoesToolBarDetalhe(TBDAreas);
    vAreas->addWidget(TBDAreas);
    auto* fAreas = new QFormLayout;
    DbLCBTipoArea = CriaLookupBancario(
        gAreas,
        {u"DbLCBTipoArea"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOAREAARQUIVOCNAB T Where ClausulaLookup"_s, u"T"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteAreas, u"FK_TIPOAREAARQUIVOCNAB"_s);
    DbLCBTipoArea->Corvane()->Obrigatorio = true;
    fAreas->addRow(u"Tipo Área"_s, DbLCBTipoArea);
    TCamposCadastro a(gAreas, fAreas, fonteAreas);
    // clang-format off
    DbENLinha  = a.Campo<TCvDbEditNum>(  u"DbENLinha"_s,  u"999"_s, u"LINHA"_s,  u"Linha"_s, Obrigatorio);
    DbECFiltro = a.Campo<TCvDbEditChar>( u"DbECFiltro"_s, {},       u"FILTRO"_s, u"Filtro"_s);
    // clang-format on
    DbECFiltro->SetMaxLength(200);
    vAreas->addLayout(fAreas);
    GridAreas = new TCvDbGrid(gAreas);
    GridAreas->setObjectName(u"GridAreas"_s);
    GridAreas->SetDataSource(fonteAreas);
    GridAreas->SetColunas({u"FK_TIPOAREAARQUIVOCNAB"_s, u"LINHA"_s, u"FILTRO"_s});
    vAreas->addWidget(GridAreas);
    campos_->addRow(gAreas);
    TBDAreas->DataSet = cdsAreas_.get();
    TBDAreas->Grid = GridAreas;
    TBDAreas->FieldMaster = u"PK"_s;
    TBDAreas->FieldLink = u"FK_CONFIGURACAOREMESSACNAB"_s;
    TBDAreas->Generator = u"G_AREAREMESSACNAB"_s;
    TBDAreas->AceitaRepetidos = true;
    TBDAreas->SetToolBarMaster(ToolBar);
    TBDAreas->SetCampoChave(DbLCBTipoArea, u"FK_TIPOAREAARQUIVOCNAB"_s);

    // --- fields of the current area ---
    cdsCampos_ = std::make_unique<TCvClientDataSet>(u"cdsCamposRemessaCNAB"_s, this);
    cdsCampos_->SetIndexFieldNames(u"ORDEM"_s);
    cdsCampos_->AddCalculatedField(u"CalcPosicao"_s, ftInteger, 0, fkInternalCalc);
    cdsCampos_->AddCalculatedField(u"CalcCampoTextoCalc"_s, ftString, 500);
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
    DbENOrdem      = f.Campo<TCvDbEditNum>(  u"DbENOrdem"_s,      u"999"_s, u"ORDEM"_s,      u"Ordem"_s,        Obrigatorio);
    DbENTamanho    = f.Campo<TCvDbEditNum>(  u"DbENTamanho"_s,    u"999"_s, u"TAMANHO"_s,    u"Tamanho"_s);
    DbCBCampo      = f.Campo<TCvDbComboBox>( u"DbCBCampo"_s,      {},       u"CAMPO"_s,      u"Campo"_s);
    DbECTextoFixo  = f.Campo<TCvDbEditChar>( u"DbECTextoFixo"_s,  {},       u"TEXTOFIXO"_s,  u"Texto Fixo"_s);
    DbECCalculado  = f.Campo<TCvDbEditChar>( u"DbECCalculado"_s,  {},       u"CALCULADO"_s,  u"Calculado"_s);
    DbECObservacao = f.Campo<TCvDbEditChar>( u"DbECObservacao"_s, {},       u"OBSERVACAO"_s, u"Observações"_s);
    // clang-format on
    DbECTextoFixo->SetMaxLength(500);
    DbECCalculado->SetMaxLength(500);
    DbECObservacao->SetMaxLength(200);
    vCampos->addLayout(fCampos);
    GridCampos = new TCvDbGrid(gCampos);
    GridCampos->setObjectName(u"GridCampos"_s);
    GridCampos->SetDataSource(fonteCampos);
    GridCampos->SetColunas({u"ORDEM"_s, u"CalcPosicao"_s, u"TAMANHO"_s, u"CalcCampoTextoCalc"_s});
    vCampos->addWidget(GridCampos);
    campos_->addRow(gCampos);
    TBDCampos->DataSet = cdsCampos_.get();
    TBDCampos->Grid = GridCampos;
    TBDCampos->FieldMaster = u"PK"_s;
    TBDCampos->FieldLink = u"FK_AREAREMESSACNAB"_s;
    TBDCampos->Generator = u"G_CAMPOSREMESSACNAB"_s;
    TBDCampos->FieldCodigoItem = u"ORDEM"_s;
    TBDCampos->AceitaRepetidos = true;
    TBDCampos->SetToolBarMaster(TBDAreas);

    // the formula of a field names only fields of the list
    const auto validaCalculado = [this](QObject*, bool& lValido) {
        if (cdsCampos_->EmEdicao() && !ValidaFormula(DbECCalculado->text())) lValido = false;
    };
    DbECCalculado->SetOnValida([this, validaCalculado](QObject* o, bool& lValido) {
        validaCalculado(o, lValido);
        if (lValido) UmaOrigem(DbECCalculado);
    });
    DbECObservacao->SetOnValida(validaCalculado);
    DbCBCampo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbCBCampo); });
    DbECTextoFixo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbECTextoFixo); });
    for (QWidget* w : {static_cast<QWidget*>(DbCBCampo), static_cast<QWidget*>(DbECTextoFixo),
                       static_cast<QWidget*>(DbECCalculado)}) {
        w->installEventFilter(this);
        // the combo's own edit takes the focus
        for (QWidget* filho : w->findChildren<QWidget*>())
            filho->installEventFilter(this);
    }

    // positions follow the areas' scroll, each saved field and each deletion
    connect(fonteAreas, &TDataSource::DataChange, this, [this](TField* campo) {
        if (!campo) CalculaPosicoes();
    });
    TBDCampos->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        RenumeraCampos(cdsCampos_->PegaPk());
        CalculaPosicoes();
    };
    TBDCampos->BotaoExclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) { CalculaPosicoes(); };

    BtnExporta = new QPushButton(u"Exporta"_s, this);
    BtnExporta->setObjectName(u"BtnExporta"_s);
    BtnImporta = new QPushButton(u"Importa"_s, this);
    BtnImporta->setObjectName(u"BtnImporta"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnExporta);
    botoes->addWidget(BtnImporta);
    botoes->addStretch();
    // the buttons work while browsing: they stay out of the data panel
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertLayout(1, botoes);
    LigaExportaImporta(
        BtnExporta, BtnImporta, ToolBar, this,
        [this] {
            // the reloaded record's details are linked before the export reads them
            AposAbrir();
            return u"Config.Remessa CNAB "_s + cds()->FieldByName(u"DESCRICAO")->AsString();
        },
        u"Config. Remessa CNAB"_s, [this](const QString& a) { ExportaArquivo(a); },
        [this](const QString& a) { ImportaArquivo(a); });

    ValidaCodigoUnico(DbENCodigo, u"ConfiguracaoRemessaCNAB"_s, u"Codigo"_s);
    cds()->IgnoraTipoSelect = true;
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Descricao|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"CONFIGURAÇÃO REMESSA CNAB"_s);
    ToolBar->Generator = u"G_ConfiguracaoRemessaCNAB"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert) cds()->FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        BtnExporta->setEnabled(false);
        BtnImporta->setEnabled(false);
        MontaListaCampos();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        BtnExporta->setEnabled(true);
        BtnImporta->setEnabled(true);
    };
    ToolBar->BotaoImprime->setEnabled(false);
    resize(760, 900);
}

TCadConfigArqRemessaCNAB::~TCadConfigArqRemessaCNAB() {
    cdsCampos_->SetDataSetField(nullptr);
    cdsAreas_->SetDataSetField(nullptr);
}

void TCadConfigArqRemessaCNAB::AposAbrir() {
    if (!cdsAreas_->DataSetField())
        if (TField* f = cds()->FindField(u"QAreaRemessaCNAB")) cdsAreas_->SetDataSetField(f);
    if (!cdsCampos_->DataSetField() && cdsAreas_->Active())
        if (TField* f = cdsAreas_->FindField(u"QCamposRemessaCNAB")) cdsCampos_->SetDataSetField(f);
}

void TCadConfigArqRemessaCNAB::MontaListaCampos() {
    const QString lado = cds()->Active() ? Texto(*cds(), u"PAGARRECEBER") : QString();
    QStringList colunas;
    // the side's data provider is opened without rows: only its column names are read
    TCvClientDataSet dados(u"cdsDadosCNAB"_s);
    dados.SetRemoteServer(cds()->RemoteServer());
    dados.SetProviderName(lado == u"P"_s ? u"dspDadosTitulosPagar"_s : u"dspDadosTitulos"_s);
    try {
        dados.FetchParams();
        dados.Open();
        for (int i = 0; i < dados.FieldCount(); ++i)
            colunas << dados.Fields(i)->FieldName();
        dados.Close();
    } catch (const std::exception&) {
        colunas.clear();
    }
    campos_lista_ = ListaCamposRemessa(colunas);
    ladoLista_ = lado;
    DbCBCampo->SetItems(campos_lista_);
}

bool TCadConfigArqRemessaCNAB::ValidaFormula(const QString& Formula) {
    if (Formula.trimmed().isEmpty()) return true;
    TCvInterpretador interpretador;
    bool valida = false;
    try {
        valida = interpretador.ValidaExpressao(Formula, [this](const QString& Nome) {
            return campos_lista_.contains(Nome.trimmed(), Qt::CaseInsensitive);
        });
    } catch (const std::exception&) {
        valida = false;
    }
    if (!valida) ::Mensagem(QString::fromUtf8(MsgExpressaoInvalida), 1, 2);
    return valida;
}

bool TCadConfigArqRemessaCNAB::eventFilter(QObject* Alvo, QEvent* Evento) {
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

void TCadConfigArqRemessaCNAB::UmaOrigem(QObject* Controle) {
    if (!cdsCampos_->EmEdicao() || vazioAoEntrar_ != Controle) return;
    vazioAoEntrar_ = nullptr;
    QString digitado;
    if (Controle == DbCBCampo) digitado = DbCBCampo->GetAsTextSemLiterais();
    if (Controle == DbECTextoFixo) digitado = DbECTextoFixo->text();
    if (Controle == DbECCalculado) digitado = DbECCalculado->text();
    if (digitado.isEmpty()) return;
    // a field has one source: the one just filled
    const QStringList todos = {u"CAMPO"_s, u"TEXTOFIXO"_s, u"CALCULADO"_s};
    const QString proprio = Controle == DbCBCampo       ? u"CAMPO"_s
                            : Controle == DbECTextoFixo ? u"TEXTOFIXO"_s
                                                        : u"CALCULADO"_s;
    for (const QString& c : todos)
        if (c != proprio) cdsCampos_->FieldByName(c)->Clear();
}

void TCadConfigArqRemessaCNAB::CalculaPosicoes() {
    if (calculando_ || !cds()->EmEdicao() || !cdsCampos_->Active() || cdsCampos_->EmEdicao()) return;
    calculando_ = true;
    const TBookmark marca = cdsCampos_->GetBookmark();
    cdsCampos_->DisableControls();
    std::vector<int> tamanhos;
    for (cdsCampos_->First(); !cdsCampos_->Eof(); cdsCampos_->Next())
        tamanhos.push_back(cdsCampos_->FieldByName(u"TAMANHO")->AsInteger());
    const std::vector<int> posicoes = PosicoesCamposRemessa(tamanhos);
    size_t i = 0;
    for (cdsCampos_->First(); !cdsCampos_->Eof(); cdsCampos_->Next(), ++i) {
        TField* f = cdsCampos_->FieldByName(u"CalcPosicao");
        if (f->IsNull() || f->AsInteger() != posicoes[i]) {
            cdsCampos_->Edit();
            f->SetAsInteger(posicoes[i]);
            cdsCampos_->Post();
        }
    }
    if (cdsCampos_->BookmarkValid(marca)) cdsCampos_->GotoBookmark(marca);
    cdsCampos_->EnableControls();
    calculando_ = false;
}

void TCadConfigArqRemessaCNAB::RenumeraCampos(int PkSalvo) {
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

QString TCadConfigArqRemessaCNAB::TextoExportacao() {
    QString texto = ExportaDataSetTexto(*cds(), {u"Pk"_s, u"Codigo"_s}, u"G_ConfiguracaoRemessaCNAB"_s, true,
                                        nullptr, QString());
    if (!cdsAreas_->Active()) return texto;
    const TBookmark marca = cdsAreas_->GetBookmark();
    for (cdsAreas_->First(); !cdsAreas_->Eof(); cdsAreas_->Next()) {
        texto += ExportaDataSetTexto(*cdsAreas_, {u"Pk"_s}, u"G_AreaRemessaCNAB"_s, true, cds(),
                                     u"FK_ConfiguracaoRemessaCNAB"_s);
        if (cdsCampos_->Active())
            texto += ExportaDataSetTexto(*cdsCampos_, {u"Pk"_s}, u"G_CamposRemessaCNAB"_s, false,
                                         cdsAreas_.get(), u"FK_AreaRemessaCNAB"_s);
    }
    if (cdsAreas_->BookmarkValid(marca)) cdsAreas_->GotoBookmark(marca);
    return texto;
}

bool TCadConfigArqRemessaCNAB::ExportaArquivo(const QString& Arquivo) {
    return GravaArquivoConfiguracao(Arquivo, TextoExportacao());
}

void TCadConfigArqRemessaCNAB::ImportaArquivo(const QString& Arquivo) {
    const int anterior = cds()->PegaPk();
    AposAbrir();
    int novo = 0;
    try {
        novo = ImportaArquivoConfiguracao(
            Arquivo, *cds(),
            [this](const QString& Nome) -> TClientDataSet* {
                if (Nome.compare(u"cdsConfigRemessaCNAB"_s, Qt::CaseInsensitive) == 0) return cds();
                if (Nome.compare(u"cdsAreaRemessaCNAB"_s, Qt::CaseInsensitive) == 0) return cdsAreas_.get();
                if (Nome.compare(u"cdsCamposRemessaCNAB"_s, Qt::CaseInsensitive) == 0)
                    return cdsCampos_.get();
                return nullptr;
            },
            this, u"G_ConfiguracaoRemessaCNAB"_s);
    } catch (...) {
        ToolBar->PosicionaRegistro(anterior, true);
        throw;
    }
    ToolBar->PosicionaRegistro(novo, true);
    AposAbrir();
    ToolBar->RecarregaRegistroAtual();
}

int AbreCadConfigArqRemessaCNAB(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadConfigArqRemessaCNAB(Owner), Pk);
}

void RegistraAberturaConfigArqRemessaCNAB() {
    RegistraAbertura(
        u"AbreCadConfigArqRemessaCNAB"_s,
        [](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadConfigArqRemessaCNAB(o, a.isEmpty() ? 0 : a.first().toInt()));
        },
        u"CadConfigArqRemessaCNAB"_s);
}
