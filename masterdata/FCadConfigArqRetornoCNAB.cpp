/*
 * Edits the layout that tells at which column, with what width and on which line each value of a
 * CNAB return file is found. One table, kItens, drives both the grid of numeric edits and the
 * width check made before saving, and Posicoes leads from a field name back to its edit.
 * Occurrence codes and error columns live in two detail datasets, linked to the layout in
 * AposAbrir and released in the destructor. Export joins all three datasets into one text, and
 * import hands the same three over by name.
 */
#include "masterdata/FCadConfigArqRetornoCNAB.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibEditoresConfiguracao.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibPercursoDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Layouts of both kinds take their keys from one generator, as exported files carry it.
const QString kGeneratorLayout = u"G_ConfiguracaoRemessaCNAB"_s;

// A value of the return file: its caption and the prefix of its column, width and line fields,
// with which of them are required.
struct TItemRetorno {
    // Points to a literal that lives as long as the program, so nothing is owned here. The text
    // labels the grid row and also opens the message of CampoSemTamanho.
    const char16_t* Legenda;
    // Field names are made by adding a suffix: VALORPAGO gives VALORPAGOCOLUNA, VALORPAGOTAMANHO
    // and VALORPAGOLINHA, so the prefix must match the dataset's fields letter for letter.
    const char16_t* Prefixo;
    // A false flag leaves that cell of the grid without an edit. A value lacking either the column
    // or the width is also skipped by the loop of CampoSemTamanho.
    bool TemColuna, TemTamanho, TemLinha;
    // There is no such flag for the width, because whether it is needed depends on the column
    // being filled and on how titles are settled; CampoSemTamanho decides that.
    bool ColunaObrigatoria, LinhaObrigatoria;
};
// clang-format off
const TItemRetorno kItens[] = {
    {u"Documento Parcela", u"DOCUMENTOPARCELA", true,  true,  true,  true,  true},
    {u"Nosso Número",      u"NUMERODOCUMENTO",  true,  true,  true,  true,  true},
    {u"Cód. Ocorrência",   u"CODIGOOCORRENCIA", true,  false, true,  true,  true},
    {u"Data Ocorrência",   u"DATAOCORRENCIA",   true,  false, true,  false, true},
    {u"Data Crédito",      u"DATACREDITO",      true,  false, true,  false, true},
    {u"Valor Abatimento",  u"VALORABATIMENTO",  true,  true,  true,  true,  true},
    {u"Valor Desconto",    u"VALORDESCONTO",    true,  true,  true,  true,  true},
    {u"Valor Juros",       u"VALORJUROS",       true,  true,  true,  true,  true},
    {u"Valor Mora",        u"VALORMORA",        true,  true,  true,  false, false},
    {u"Valor Pago",        u"VALORPAGO",        true,  true,  true,  true,  true},
    {u"Tarifa Cobrança",   u"TARIFACOBRANCA",   true,  true,  true,  true,  true},
    {u"Conta Corrente",    u"CONTACORRENTE",    true,  true,  false, true,  false},
    {u"Erros",             u"CODIGOERRO",       false, true,  true,  false, true},
};
// clang-format on
} // namespace

TCadConfigArqRetornoCNAB::TCadConfigArqRetornoCNAB(QWidget* owner)
    : TCadastroBase(owner, u"CadConfigArqRetornoCNAB"_s, u"Configuração Arquivo de Retorno CNAB"_s,
                    u"DMConfigArquivosCNAB"_s, u"dspConfigRetornoCNAB"_s) {
    // ImportaArquivo pairs this dataset with the same literal name, so the two have to stay alike.
    cds()->SetName(u"cdsConfigRetornoCNAB"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    // The first list holds the captions and the second the stored values, matched by position;
    // here they are the same texts.
    DbRGMascaraData = CriaRadioBancario(
        PanelDados, u"DbRGMascaraData"_s, u"Máscara Data"_s, {u"DDMMAA"_s, u"DDMMAAAA"_s, u"AAAAMMDD"_s},
        {u"DDMMAA"_s, u"DDMMAAAA"_s, u"AAAAMMDD"_s}, DataSource(), u"MASCARADATA"_s);
    DbRGMascaraData->Corvane()->Obrigatorio = true;
    campos_->addRow(DbRGMascaraData);
    // "Documento do Título" stores S and "Nosso Número do Boleto" stores N. CampoSemTamanho reads
    // this choice to know which of the two numbers may go without a width.
    DbRGBaixaPorDocumentoParcela =
        CriaRadioBancario(PanelDados, u"DbRGBaixaPorDocumentoParcela"_s, u"Baixa de Títulos por:"_s,
                          {u"Documento do Título"_s, u"Nosso Número do Boleto"_s}, {u"S"_s, u"N"_s},
                          DataSource(), u"BAIXAPORDOCUMENTOPARCELA"_s);
    campos_->addRow(DbRGBaixaPorDocumentoParcela);

    // the record identifier and the detail differentiator
    const auto grupo = [this](const QString& titulo, const QString& nome) {
        auto* g = new QGroupBox(titulo, PanelDados);
        g->setObjectName(nome);
        auto* f = new QFormLayout(g);
        campos_->addRow(g);
        return std::pair{g, f};
    };
    auto [gId, fId] = grupo(u" Identificador de Registro "_s, u"GBIdentificador"_s);
    TCamposCadastro id(gId, fId, DataSource());
    // clang-format off
    Posicoes[u"IDENTIFICADORCOLUNA"_s]              = id.Campo<TCvDbEditNum>(  u"DbENIdentificadorColuna"_s,       u"9999"_s, u"IDENTIFICADORCOLUNA"_s,       u"Coluna"_s,  Obrigatorio);
    Identificadores[u"IDENTIFICADORHEADERVALOR"_s]  = id.Campo<TCvDbEditChar>( u"DbECIdentificadorHeaderValor"_s,  {},        u"IDENTIFICADORHEADERVALOR"_s,  u"Header"_s,  Obrigatorio);
    Identificadores[u"IDENTIFICADORDETAILVALOR"_s]  = id.Campo<TCvDbEditChar>( u"DbECIdentificadorDetailValor"_s,  {},        u"IDENTIFICADORDETAILVALOR"_s,  u"Detail"_s,  Obrigatorio);
    Identificadores[u"IDENTIFICADORTRAILERVALOR"_s] = id.Campo<TCvDbEditChar>( u"DbECIdentificadorTrailerValor"_s, {},        u"IDENTIFICADORTRAILERVALOR"_s, u"Trailer"_s, Obrigatorio);
    // clang-format on
    auto [gDif, fDif] = grupo(u" Diferenciador Detail "_s, u"GBDiferenciador"_s);
    // Unlike the record identifiers above, none of these fields is marked as required, so a layout
    // can leave the differentiator blank.
    TCamposCadastro dif(gDif, fDif, DataSource());
    // clang-format off
    Posicoes[u"DIFERENCIADORDETAILCOLUNA"_s]        = dif.Campo<TCvDbEditNum>(  u"DbENDiferenciadorDetailColuna"_s, u"9999"_s, u"DIFERENCIADORDETAILCOLUNA"_s, u"Coluna"_s);
    Identificadores[u"DIFERENCIADORDETAIL1VALOR"_s] = dif.Campo<TCvDbEditChar>( u"DbECDiferenciadorDetail1Valor"_s, {},        u"DIFERENCIADORDETAIL1VALOR"_s, u"Detail1"_s);
    Identificadores[u"DIFERENCIADORDETAIL2VALOR"_s] = dif.Campo<TCvDbEditChar>( u"DbECDiferenciadorDetail2Valor"_s, {},        u"DIFERENCIADORDETAIL2VALOR"_s, u"Detail 2"_s);
    // clang-format on
    for (TCvDbEditChar* e : Identificadores)
        e->SetMaxLength(10);

    // one row per value: column, width and detail line
    auto* gValores = new QGroupBox(u"Posições"_s, PanelDados);
    gValores->setObjectName(u"GBPosicoes"_s);
    auto* grade = new QGridLayout(gValores);
    grade->addWidget(new QLabel(u"Coluna"_s, gValores), 0, 1);
    grade->addWidget(new QLabel(u"Tamanho"_s, gValores), 0, 2);
    grade->addWidget(new QLabel(u"Linha"_s, gValores), 0, 3);
    // Row 0 is taken by the headings.
    int linha = 1;
    for (const TItemRetorno& item : kItens) {
        const QString prefixo = QString::fromUtf16(item.Prefixo);
        grade->addWidget(new QLabel(QString::fromUtf16(item.Legenda), gValores), linha, 0);
        const auto edit = [&](const QString& sufixo, int coluna, bool obrigatorio) {
            auto* e = new TCvDbEditNum(gValores);
            // The suffix keeps its case in the object name but is raised for the field: VALORPAGO
            // with "Coluna" gives the edit DbENVALORPAGOColuna on field VALORPAGOCOLUNA.
            const QString campo = prefixo + sufixo.toUpper();
            e->setObjectName(u"DbEN"_s + prefixo + sufixo);
            e->SetPicture(u"9999"_s);
            e->SetDataSource(DataSource());
            e->SetDataField(campo);
            e->Corvane()->Obrigatorio = obrigatorio;
            grade->addWidget(e, linha, coluna);
            // The full field name is the key by which CampoSemTamanho finds the edit that should
            // take the focus.
            Posicoes[campo] = e;
        };
        if (item.TemColuna) edit(u"Coluna"_s, 1, item.ColunaObrigatoria);
        // Never marked as required on the edit itself: an absent width is legitimate for some
        // values, and the save button makes the finer check.
        if (item.TemTamanho) edit(u"Tamanho"_s, 2, false);
        if (item.TemLinha) edit(u"Linha"_s, 3, item.LinhaObrigatoria);
        // Moves on once per value, however many edits it has, so captions stay level with their
        // cells. "Erros" has no column edit: its first cell stays empty and its width still falls
        // under "Tamanho".
        ++linha;
    }
    campos_->addRow(gValores);

    // the bank's occurrence codes of each of the system's occurrence types
    cdsOcorrencias_ = std::make_unique<TCvClientDataSet>(u"cdsOcorrencias"_s, this);
    auto* fonteOcorrencias = new TDataSource(this);
    fonteOcorrencias->SetDataSet(cdsOcorrencias_.get());
    const TGrupoDetalhe oc =
        AbreGrupoDetalhe(PanelDados, u"GBOcorrencias"_s, u"Ocorrências"_s, u"TBDOcorrencias"_s);
    TBDOcorrencias = oc.ToolBar;
    DbLCBTipoOcorrencia = CriaLookupBancario(
        oc.Grupo,
        {u"DbLCBTipoOcorrencia"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOOCORRENCIARETORNOCNAB T Where ClausulaLookup"_s,
         u"T"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteOcorrencias, u"FK_TIPOOCORRENCIARETORNOCNAB"_s);
    DbLCBTipoOcorrencia->Corvane()->Obrigatorio = true;
    // the type chosen while editing brings its description into the line
    DbLCBTipoOcorrencia->OnAfterDisplayEdits = [this](QObject*) {
        // The event also comes when a line is only being displayed, and then the stored
        // description must not be written.
        if (!cdsOcorrencias_->EmEdicao()) return;
        TClientDataSet* tipos = DbLCBTipoOcorrencia->DataSetLookup();
        // The list may stand on another row than the line's type, so the keys are compared before
        // copying. If the line holds type 3 and the list stands on 5, nothing is copied, and the
        // grid is spared a description that belongs to another type.
        if (tipos && tipos->Active() && !tipos->IsEmpty() &&
            tipos->FieldByName(u"PK")->AsInteger() ==
                cdsOcorrencias_->FieldByName(u"FK_TIPOOCORRENCIARETORNOCNAB")->AsInteger())
            cdsOcorrencias_->FieldByName(u"TIPOOCORRENCIA")
                ->SetAsString(tipos->FieldByName(u"DESCRICAO")->AsString());
    };
    oc.Campos->addRow(u"Tipo Ocorrência"_s, ComDescricao(oc.Grupo, DbLCBTipoOcorrencia));
    TCamposCadastro coc(oc.Grupo, oc.Campos, fonteOcorrencias);
    DbECCodigoOcorrencia = coc.Campo<TCvDbEditChar>(u"DbECCodigoOcorrencia"_s, {}, u"CODIGO"_s, u"Código"_s);
    DbECCodigoOcorrencia->SetMaxLength(10);
    GridOcorrencias =
        FechaGrupoDetalhe(oc, campos_, u"GridOcorrencias"_s, fonteOcorrencias, cdsOcorrencias_.get());
    GridOcorrencias->SetColunas(
        std::vector<TColunaDbGrid>{{u"TIPOOCORRENCIA"_s, u"Tipo Ocorrência"_s}, {u"CODIGO"_s, u"Código"_s}});
    // New lines take the layout's PK into FK_CONFIGURACAORETORNOCNAB and their own key from the
    // generator; the error columns below are set up alike with a generator of their own.
    TBDOcorrencias->FieldMaster = u"PK"_s;
    TBDOcorrencias->FieldLink = u"FK_CONFIGURACAORETORNOCNAB"_s;
    TBDOcorrencias->Generator = u"G_OCORRENCIASRETORNOCNAB"_s;
    TBDOcorrencias->SetToolBarMaster(ToolBar);
    // one type may be listed with several bank codes
    TBDOcorrencias->AceitaRepetidos = true;
    TBDOcorrencias->SetCampoChave(DbLCBTipoOcorrencia, u"FK_TIPOOCORRENCIARETORNOCNAB"_s);

    // the start columns of the error codes, each once
    cdsErros_ = std::make_unique<TCvClientDataSet>(u"cdsErros"_s, this);
    auto* fonteErros = new TDataSource(this);
    fonteErros->SetDataSet(cdsErros_.get());
    const TGrupoDetalhe er = AbreGrupoDetalhe(PanelDados, u"GBErros"_s, u"Colunas de Erros"_s, u"TBDErros"_s);
    TBDErros = er.ToolBar;
    TCamposCadastro cer(er.Grupo, er.Campos, fonteErros);
    DbENColunaErro =
        cer.Campo<TCvDbEditNum>(u"DbENColunaErro"_s, u"9999"_s, u"COLUNA"_s, u"Coluna"_s, Obrigatorio);
    GridErros = FechaGrupoDetalhe(er, campos_, u"GridErros"_s, fonteErros, cdsErros_.get());
    GridErros->SetColunas(std::vector<TColunaDbGrid>{{u"COLUNA"_s, u"Coluna"_s}});
    TBDErros->FieldMaster = u"PK"_s;
    TBDErros->FieldLink = u"FK_CONFIGURACAORETORNOCNAB"_s;
    TBDErros->Generator = u"G_ERROSRETORNOCNAB"_s;
    TBDErros->SetToolBarMaster(ToolBar);
    TBDErros->SetCampoChave(DbENColunaErro);

    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, u"Descrição"_s}});

    // Both buttons come back together and are kept because the edit and consult handlers below
    // switch them. The title is a function, so it carries the description of the record current
    // when it is called, not the one at construction.
    std::tie(BtnExporta, BtnImporta) = CriaBotoesExportaImporta(
        this, u"Exporta"_s, {},
        [this] { return u"Config.Retorno CNAB "_s + cds()->FieldByName(u"DESCRICAO")->AsString(); },
        u"Config. Retorno CNAB"_s, [this](const QString& a) { ExportaArquivo(a); },
        [this](const QString& a) { ImportaArquivo(a); });

    ValidaCodigoUnico(DbENCodigo, u"ConfiguracaoRetornoCNAB"_s, u"Codigo"_s);
    ConfiguraToolBarConfiguracao(this, DbENCodigo, u"CONFIGURAÇÃO RETORNO CNAB"_s, kGeneratorLayout);
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The state is tested because a click does not prove that an insert began; writing the
        // field outside one would touch a record that is only being shown. "N" starts new layouts
        // with settlement by nosso número.
        if (cds()->State() == dsInsert) cds()->FieldByName(u"BAIXAPORDOCUMENTOPARCELA")->SetAsString(u"N"_s);
    };
    // A value read at a column must have its width: read without one it comes as blank or 0,00,
    // and a settlement as paid with nothing.
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // With nothing being edited there is nothing to check, and the button's own processing
        // goes on.
        if (!cds()->EmEdicao()) return;
        if (const QString m = CampoSemTamanho(); !m.isEmpty()) {
            MensagemComponente(m, 1, 2);
            // Stops the button before it saves. CampoSemTamanho has already put the focus on the
            // width to be filled, so the user can type it once the message is closed.
            b->InterrompeProcesso();
        }
    };
    // Export and import work on the whole layout, so both wait until a running edit is saved or
    // cancelled.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        BtnExporta->setEnabled(false);
        BtnImporta->setEnabled(false);
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        BtnExporta->setEnabled(true);
        BtnImporta->setEnabled(true);
        // Printing is not offered for this record in either mode; it is disabled at construction
        // and again on each return to consult mode.
        ToolBar->BotaoImprime->setEnabled(false);
    };
    ToolBar->BotaoImprime->setEnabled(false);
    resize(720, 900);
}

// The two datasets leave the master's nested fields here, before the members and the base class
// are destroyed.
TCadConfigArqRetornoCNAB::~TCadConfigArqRetornoCNAB() {
    cdsOcorrencias_->SetDataSetField(nullptr);
    cdsErros_->SetDataSetField(nullptr);
}

// Returns the message for the first value whose column is filled but whose width is not, or an
// empty string when the layout may be saved. It also moves the focus, so it is meant for the save
// button and not for a silent query.
QString TCadConfigArqRetornoCNAB::CampoSemTamanho() {
    const auto inteiro = [this](const QString& campo) {
        const TField* f = cds()->FindField(campo);
        // A missing field and a null one both count as 0, which the tests below take as not
        // filled.
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    // The account's width 0 means the header's account is not checked; of the document and the
    // nosso número, the one boletos are not found by only confirms the boleto, and without a
    // width is not compared.
    const TField* porDocumento = cds()->FindField(u"BAIXAPORDOCUMENTOPARCELA"_s);
    // Settling by document ("S") frees the nosso número from the width check; any other value,
    // null included, frees the document instead. The trim lets a padded "S" count as well.
    const QStringView semTamanho = porDocumento && porDocumento->AsString().trimmed() == u"S"_s
                                       ? u"NUMERODOCUMENTO"
                                       : u"DOCUMENTOPARCELA";
    for (const TItemRetorno& item : kItens) {
        const QStringView prefixoItem(item.Prefixo);
        // Drops the values that have no column and width pair, such as the dates and the
        // occurrence code, and then the two exceptions described above.
        if (!item.TemColuna || !item.TemTamanho || prefixoItem == u"CONTACORRENTE" ||
            prefixoItem == semTamanho)
            continue;
        const QString prefixo = QString::fromUtf16(item.Prefixo);
        // With VALORPAGOCOLUNA at 254 and no width, the message reads "Valor Pago: informe o
        // tamanho do campo, lido a partir da coluna 254." A column of 0 means the value is not
        // read, so its width is not asked for.
        if (inteiro(prefixo + u"COLUNA"_s) <= 0 || inteiro(prefixo + u"TAMANHO"_s) > 0) continue;
        // Posicoes.value gives null for an unknown name; the message still goes out then, only
        // without the focus.
        if (TCvDbEditNum* e = Posicoes.value(prefixo + u"TAMANHO"_s)) e->setFocus();
        return u"%1: informe o tamanho do campo, lido a partir da coluna %2."_s
            .arg(QString::fromUtf16(item.Legenda))
            .arg(inteiro(prefixo + u"COLUNA"_s));
    }
    // The error codes have one width but their columns are rows of the detail, so the loop above
    // cannot cover them. One listed column is enough to require the width; with none listed it may
    // stay empty.
    if (cdsErros_->Active() && !cdsErros_->IsEmpty() && inteiro(u"CODIGOERROTAMANHO"_s) <= 0) {
        if (TCvDbEditNum* e = Posicoes.value(u"CODIGOERROTAMANHO"_s)) e->setFocus();
        return u"Erros: informe o tamanho dos códigos, lidos nas colunas de erros."_s;
    }
    return QString();
}

// Needs the master open, as each detail is fed from a nested field of it.
void TCadConfigArqRetornoCNAB::AposAbrir() {
    LigaDetalhe(*cdsOcorrencias_, *cds(), u"QOcorrenciasRetorno");
    LigaDetalhe(*cdsErros_, *cds(), u"QErrosRetorno");
}

// The layout's block comes first and the details follow, each given the master dataset and the
// field that ties its rows to it. The first block uses kGeneratorLayout, the same generator
// ImportaArquivo names.
QString TCadConfigArqRetornoCNAB::TextoExportacao() {
    return ExportaDataSetTexto(*cds(), {u"Pk"_s, u"Codigo"_s}, kGeneratorLayout, true, nullptr, QString()) +
           ExportaDataSetTexto(*cdsOcorrencias_, {u"Pk"_s}, u"G_OcorrenciasRetornoCNAB"_s, false, cds(),
                               u"FK_ConfiguracaoRetornoCNAB"_s) +
           ExportaDataSetTexto(*cdsErros_, {u"Pk"_s}, u"G_ErrosRetornoCNAB"_s, false, cds(),
                               u"FK_ConfiguracaoRetornoCNAB"_s);
}

// The whole text is built before the file routine is called, and that routine's result is returned
// as it is.
bool TCadConfigArqRetornoCNAB::ExportaArquivo(const QString& Arquivo) {
    return GravaArquivoConfiguracao(Arquivo, TextoExportacao());
}

// Each dataset travels with the name it was given in the constructor, which is how the three are
// told apart. The form keeps ownership; the import only borrows the pointers, and is told to link
// the details afterwards.
void TCadConfigArqRetornoCNAB::ImportaArquivo(const QString& Arquivo) {
    ImportaConfiguracaoCadastro(this, Arquivo,
                                {{u"cdsConfigRetornoCNAB"_s, cds()},
                                 {u"cdsOcorrencias"_s, cdsOcorrencias_.get()},
                                 {u"cdsErros"_s, cdsErros_.get()}},
                                kGeneratorLayout, TLigaDetalhesImportacao::Depois);
}

// The form is created for this one call and handed over with the key to open; the result is
// whatever AbreCadastro returns.
int AbreCadConfigArqRetornoCNAB(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadConfigArqRetornoCNAB(Owner), Pk);
}
