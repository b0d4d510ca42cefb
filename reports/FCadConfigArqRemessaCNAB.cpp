/*
 * Builds the editor for CNAB remittance layouts as three linked levels: the layout record, its
 * areas, and the fields of the current area. AposAbrir links the areas to the layout and the
 * fields to the areas, so moving in one grid changes what the next one shows. The side stored in
 * PAGARRECEBER picks a data provider, and its column names feed both the combo box and the formula
 * validation. Start positions are not typed but worked out from the widths after an area scroll, a
 * saved field or a deletion. Export reads all three datasets at once, so the details have to be
 * linked before it runs.
 */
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
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibEditoresConfiguracao.h"
#include "framework/LibRegrasBancarias.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "reports/CvInterpretador.h"
#include "reports/LibFormulasEditores.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The field must exist in the dataset, because the result of FieldByName is used at once.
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
    // Captions and stored letters run in parallel: Receber is stored as R and Pagar as P.
    // MontaListaCampos compares against P, so a letter changed here also changes the provider it
    // opens.
    DbRGPagarReceber =
        CriaRadioBancario(PanelDados, u"DbRGPagarReceber"_s, QString(), {u"Receber"_s, u"Pagar"_s},
                          {u"R"_s, u"P"_s}, DataSource(), u"PAGARRECEBER"_s);
    // Changing the side swaps the provider and with it the column list. While browsing nothing is
    // rebuilt here; the list is made when edit mode starts.
    DbRGPagarReceber->OnChange = [this](QObject*) {
        if (cds()->EmEdicao()) MontaListaCampos();
    };
    campos_->addRow(DbRGPagarReceber);
    DbECFormulaNomeArquivo = c.Campo<TCvDbEditChar>(u"DbECFormulaNomeArquivo"_s, {}, u"FORMULANOMEARQUIVO"_s,
                                                    u"Formula Nome Arquivo"_s);
    DbECFormulaNomeArquivo->SetMaxLength(200);
    // The formula is checked only during an edit, so browsing a stored layout whose formula names
    // an unlisted column raises no message.
    DbECFormulaNomeArquivo->SetOnValida([this](QObject*, bool& lValido) {
        if (cds()->EmEdicao() && !ValidaFormula(DbECFormulaNomeArquivo->text())) lValido = false;
    });

    // --- areas: the kinds of line ---
    cdsAreas_ = std::make_unique<TCvClientDataSet>(u"cdsAreaRemessaCNAB"_s, this);
    cdsAreas_->SetIndexFieldNames(u"FK_TIPOAREAARQUIVOCNAB;LINHA"_s);
    auto* fonteAreas = new TDataSource(this);
    fonteAreas->SetDataSet(cdsAreas_.get());
    const TGrupoDetalhe areas =
        AbreGrupoDetalhe(PanelDados, u"GBAreas"_s, u"Areas Arquivo Texto"_s, u"TBDAreas"_s);
    TBDAreas = areas.ToolBar;
    DbLCBTipoArea = CriaLookupBancario(
        areas.Grupo,
        {u"DbLCBTipoArea"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOAREAARQUIVOCNAB T Where ClausulaLookup"_s, u"T"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteAreas, u"FK_TIPOAREAARQUIVOCNAB"_s);
    DbLCBTipoArea->Corvane()->Obrigatorio = true;
    areas.Campos->addRow(u"Tipo Área"_s, DbLCBTipoArea);
    TCamposCadastro a(areas.Grupo, areas.Campos, fonteAreas);
    // clang-format off
    DbENLinha  = a.Campo<TCvDbEditNum>(  u"DbENLinha"_s,  u"999"_s, u"LINHA"_s,  u"Linha"_s, Obrigatorio);
    DbECFiltro = a.Campo<TCvDbEditChar>( u"DbECFiltro"_s, {},       u"FILTRO"_s, u"Filtro"_s);
    // clang-format on
    DbECFiltro->SetMaxLength(200);
    GridAreas = FechaGrupoDetalhe(areas, campos_, u"GridAreas"_s, fonteAreas, cdsAreas_.get());
    GridAreas->SetColunas({u"FK_TIPOAREAARQUIVOCNAB"_s, u"LINHA"_s, u"FILTRO"_s});
    // Ties each area to its layout: the PK of the master goes with FK_CONFIGURACAOREMESSACNAB of
    // the area. The fields group below repeats the scheme one level down, with the area as its
    // master.
    TBDAreas->FieldMaster = u"PK"_s;
    TBDAreas->FieldLink = u"FK_CONFIGURACAOREMESSACNAB"_s;
    TBDAreas->Generator = u"G_AREAREMESSACNAB"_s;
    TBDAreas->AceitaRepetidos = true;
    TBDAreas->SetToolBarMaster(ToolBar);
    TBDAreas->SetCampoChave(DbLCBTipoArea, u"FK_TIPOAREAARQUIVOCNAB"_s);

    // --- fields of the current area ---
    cdsCampos_ = std::make_unique<TCvClientDataSet>(u"cdsCamposRemessaCNAB"_s, this);
    // CalculaPosicoes walks the rows in this order, so ORDEM decides which widths come before a
    // field and therefore where it starts.
    cdsCampos_->SetIndexFieldNames(u"ORDEM"_s);
    // An internal calculated field keeps its value with the row, so CalculaPosicoes can write it
    // through Edit and Post. The other calculated field is filled by OnCalcFields instead.
    cdsCampos_->AddCalculatedField(u"CalcPosicao"_s, ftInteger, 0, fkInternalCalc);
    cdsCampos_->AddCalculatedField(u"CalcCampoTextoCalc"_s, ftString, 500);
    // A field normally has one source filled, so joining the three shows whichever it is: empty
    // CAMPO and CALCULADO with TEXTOFIXO "01" give "01".
    cdsCampos_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcCampoTextoCalc")
            ->SetAsString(Texto(ds, u"CAMPO") + Texto(ds, u"TEXTOFIXO") + Texto(ds, u"CALCULADO"));
    };
    auto* fonteCampos = new TDataSource(this);
    fonteCampos->SetDataSet(cdsCampos_.get());
    const TGrupoDetalhe campos = AbreGrupoDetalhe(PanelDados, u"GBCampos"_s, u"Campos"_s, u"TBDCampos"_s);
    TBDCampos = campos.ToolBar;
    TCamposCadastro f(campos.Grupo, campos.Campos, fonteCampos);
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
    GridCampos = FechaGrupoDetalhe(campos, campos_, u"GridCampos"_s, fonteCampos, cdsCampos_.get());
    GridCampos->SetColunas({u"ORDEM"_s, u"CalcPosicao"_s, u"TAMANHO"_s, u"CalcCampoTextoCalc"_s});
    TBDCampos->FieldMaster = u"PK"_s;
    TBDCampos->FieldLink = u"FK_AREAREMESSACNAB"_s;
    TBDCampos->Generator = u"G_CAMPOSREMESSACNAB"_s;
    TBDCampos->FieldCodigoItem = u"ORDEM"_s;
    TBDCampos->AceitaRepetidos = true;
    // Chains the toolbars: layout, then areas, then fields. The master here is the areas toolbar,
    // not the one of the form.
    TBDCampos->SetToolBarMaster(TBDAreas);

    // the formula of a field names only fields of the list
    const auto validaCalculado = [this](QObject*, bool& lValido) {
        if (cdsCampos_->EmEdicao() && !ValidaFormula(DbECCalculado->text())) lValido = false;
    };
    // The formula is checked first. A rejected one does not reach UmaOrigem, so the other two
    // sources keep their content until the formula is valid.
    DbECCalculado->SetOnValida([this, validaCalculado](QObject* o, bool& lValido) {
        validaCalculado(o, lValido);
        if (lValido) UmaOrigem(DbECCalculado);
    });
    DbECObservacao->SetOnValida(validaCalculado);
    // This handler and the next leave lValido as it is; they only report to origem_ which source
    // was just left.
    DbCBCampo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbCBCampo); });
    DbECTextoFixo->SetOnValida([this](QObject*, bool&) { UmaOrigem(DbECTextoFixo); });
    origem_.Liga(this, cdsCampos_.get(), DbCBCampo, DbECTextoFixo, DbECCalculado);

    // positions follow the areas' scroll, each saved field and each deletion
    connect(fonteAreas, &TDataSource::DataChange, this, [this](TField* campo) {
        if (!campo) CalculaPosicoes();
    });
    // Renumbering comes first because positions follow ORDEM. In the reverse order they would be
    // computed for the sequence that held before the save.
    TBDCampos->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        RenumeraCampos(cdsCampos_->PegaPk());
        CalculaPosicoes();
    };
    TBDCampos->BotaoExclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) { CalculaPosicoes(); };

    std::tie(BtnExporta, BtnImporta) = CriaBotoesExportaImporta(
        this, u"Exporta"_s, {},
        [this] {
            // the reloaded record's details are linked before the export reads them
            AposAbrir();
            return u"Config.Remessa CNAB "_s + cds()->FieldByName(u"DESCRICAO")->AsString();
        },
        u"Config. Remessa CNAB"_s, [this](const QString& a) { ExportaArquivo(a); },
        [this](const QString& a) { ImportaArquivo(a); });

    ValidaCodigoUnico(DbENCodigo, u"ConfiguracaoRemessaCNAB"_s, u"Codigo"_s);
    ConfiguraToolBarConfiguracao(this, DbENCodigo, u"CONFIGURAÇÃO REMESSA CNAB"_s,
                                 u"G_ConfiguracaoRemessaCNAB"_s);
    // The state is tested because the click alone does not prove that an insert began. A new
    // layout starts on the receivable side.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert) cds()->FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    };
    // Export and import work on whole stored layouts, so both buttons stay off during an edit. The
    // column list is built here because the radio group's handler ignores changes outside an edit.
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
    // The fields let go of the areas before the areas let go of the layout, so neither dataset
    // still hangs on a master's field when the members are destroyed.
    cdsCampos_->SetDataSetField(nullptr);
    cdsAreas_->SetDataSetField(nullptr);
}

void TCadConfigArqRemessaCNAB::AposAbrir() {
    LigaDetalhe(*cdsAreas_, *cds(), u"QAreaRemessaCNAB");
    // The fields are nested in the rows of the areas, so there is nothing to link them to unless
    // the areas were opened.
    if (cdsAreas_->Active()) LigaDetalhe(*cdsCampos_, *cdsAreas_, u"QCamposRemessaCNAB");
}

// Opens the provider of the chosen side just to learn its columns, then keeps the finished list in
// campos_lista_. ValidaFormula tests against that same list, so it has to be rebuilt whenever the
// side changes.
void TCadConfigArqRemessaCNAB::MontaListaCampos() {
    const QString lado = cds()->Active() ? Texto(*cds(), u"PAGARRECEBER") : QString();
    QStringList colunas;
    // the side's data provider is opened without rows: only its column names are read
    TCvClientDataSet dados(u"cdsDadosCNAB"_s);
    dados.SetRemoteServer(cds()->RemoteServer());
    // Only P selects the payable provider. An R, an empty side or a closed master dataset falls to
    // dspDadosTitulos.
    dados.SetProviderName(lado == u"P"_s ? u"dspDadosTitulosPagar"_s : u"dspDadosTitulos"_s);
    // A provider that cannot be opened does not stop the form: the columns gathered so far are
    // dropped and the list is built from none.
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

// Names match the list without regard to case or outer blanks, so " valor " is accepted when VALOR
// is listed.
bool TCadConfigArqRemessaCNAB::ValidaFormula(const QString& Formula) {
    return ValidaFormulaEditor(Formula, [this](const QString& Nome) {
        return campos_lista_.contains(Nome.trimmed(), Qt::CaseInsensitive);
    });
}

// origem_ sees each event first, but the event still goes on to the base class, whose answer is
// the one returned.
bool TCadConfigArqRemessaCNAB::eventFilter(QObject* Alvo, QEvent* Evento) {
    origem_.Observa(Alvo, Evento);
    return TCadastroBase::eventFilter(Alvo, Evento);
}

void TCadConfigArqRemessaCNAB::UmaOrigem(QObject* Controle) {
    origem_.Preenchido(Controle);
}

void TCadConfigArqRemessaCNAB::CalculaPosicoes() {
    // The scrolls and posts below can raise DataChange, which calls this method again; calculando_
    // stops that. Positions are written only while the layout is being edited, and not while a
    // field row is open, since moving the cursor would disturb that row.
    if (calculando_ || !cds()->EmEdicao() || !cdsCampos_->Active() || cdsCampos_->EmEdicao()) return;
    calculando_ = true;
    const TBookmark marca = cdsCampos_->GetBookmark();
    cdsCampos_->DisableControls();
    // Widths are collected in a first pass and positions written in a second. Both passes meet the
    // rows in the same order because CalcPosicao is not part of the index, so posicoes[i] belongs
    // to the i-th row.
    std::vector<int> tamanhos;
    for (cdsCampos_->First(); !cdsCampos_->Eof(); cdsCampos_->Next())
        tamanhos.push_back(cdsCampos_->FieldByName(u"TAMANHO")->AsInteger());
    const std::vector<int> posicoes = PosicoesCamposRemessa(tamanhos);
    size_t i = 0;
    for (cdsCampos_->First(); !cdsCampos_->Eof(); cdsCampos_->Next(), ++i) {
        TField* f = cdsCampos_->FieldByName(u"CalcPosicao");
        // Rows that already hold the right position are not touched, which spares needless posts.
        // A null is tested apart because it has to be filled whatever the computed number is.
        if (f->IsNull() || f->AsInteger() != posicoes[i]) {
            cdsCampos_->Edit();
            f->SetAsInteger(posicoes[i]);
            cdsCampos_->Post();
        }
    }
    // The second pass ends past the last row, so the bookmark brings the user back to the field
    // that was current.
    if (cdsCampos_->BookmarkValid(marca)) cdsCampos_->GotoBookmark(marca);
    cdsCampos_->EnableControls();
    calculando_ = false;
}

void TCadConfigArqRemessaCNAB::RenumeraCampos(int PkSalvo) {
    RenumeraCamposDataSet(*cdsCampos_, PkSalvo);
}

// The levels are passed from the master down. Each detail brings its dataset, its generator and
// the foreign key that points to the level above it.
QString TCadConfigArqRemessaCNAB::TextoExportacao() {
    return ExportaLayoutAreas(*cds(), u"G_ConfiguracaoRemessaCNAB"_s,
                              {cdsAreas_.get(), u"G_AreaRemessaCNAB"_s, u"FK_ConfiguracaoRemessaCNAB"_s},
                              {cdsCampos_.get(), u"G_CamposRemessaCNAB"_s, u"FK_AreaRemessaCNAB"_s}, false);
}

bool TCadConfigArqRemessaCNAB::ExportaArquivo(const QString& Arquivo) {
    return GravaArquivoConfiguracao(Arquivo, TextoExportacao());
}

void TCadConfigArqRemessaCNAB::ImportaArquivo(const QString& Arquivo) {
    // Each dataset name is paired with the dataset that stands for it in this form, the master
    // first and the fields last.
    ImportaConfiguracaoCadastro(this, Arquivo,
                                {{u"cdsConfigRemessaCNAB"_s, cds()},
                                 {u"cdsAreaRemessaCNAB"_s, cdsAreas_.get()},
                                 {u"cdsCamposRemessaCNAB"_s, cdsCampos_.get()}},
                                u"G_ConfiguracaoRemessaCNAB"_s, TLigaDetalhesImportacao::AntesEDepois);
}

int AbreCadConfigArqRemessaCNAB(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadConfigArqRemessaCNAB(Owner), Pk);
}

void RegistraAberturaConfigArqRemessaCNAB() {
    // Registers the form under a name, so that it can be opened without including this header. An
    // empty argument list opens it with key 0; otherwise the first argument is the key.
    RegistraAbertura(
        u"AbreCadConfigArqRemessaCNAB"_s,
        [](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadConfigArqRemessaCNAB(o, a.isEmpty() ? 0 : a.first().toInt()));
        },
        u"CadConfigArqRemessaCNAB"_s);
}
