/*
 * Builds the form on which a table's lines share out a whole in percentages, and keeps their sum
 * from passing 100 %. The constructor takes the item, columns, lookup and generators from a
 * definition object, so one class serves different kinds of item. The lines sit in a nested client
 * dataset that is tied to the master only in AposAbrir, and its Sum aggregate feeds both the total
 * on screen and the checks. The limit is tested when a line is started, when its percentage is
 * validated, and over all lines when the master is saved.
 */
#include "masterdata/LibCadRateio.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "masterdata/RegrasRateio.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// One name ties the aggregate field, the read-only total control and the two functions that read
// the total; it has to be the same in all of them.
const QString kTotal = u"CalcTotalRateio"_s;
}

TCadRateioBase::TCadRateioBase(QWidget* owner, const TDefRateio& Def)
    : TCadastroBase(owner, Def.Nome, Def.Titulo, Def.Modulo, Def.Provider), def_(Def) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"99999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},         u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(50);

    // The lines: nested rows of the table's packet that travel with its save.
    cdsLinhas_ = std::make_unique<TCvClientDataSet>(u"cdsPercRateio"_s, this);
    // Lines are kept in order of item code, not of entry. CopiaItem fills this column, so choosing
    // an item also decides where its line stands.
    cdsLinhas_->SetIndexFieldNames(Def.CodigoItem);
    // Lines of 40 and 35,5 make this field 75,5 without a loop over the rows.
    cdsLinhas_->AddAggregateField(kTotal, u"Sum(%1)"_s.arg(Def.CampoPercentual));
    fonteLinhas_ = new TDataSource(this);
    fonteLinhas_->SetDataSet(cdsLinhas_.get());
    GBRateio = new TCvGroupBoxDetalhe(PanelDados);
    GBRateio->setObjectName(u"GBRateio"_s);
    GBRateio->setTitle(u"Rateio"_s);
    auto* gv = new QVBoxLayout(GBRateio);
    ToolBarRateio = new TCvToolBarDetalhe(GBRateio);
    ToolBarRateio->setObjectName(u"ToolBarRateio"_s);
    CriaBotoesToolBarDetalhe(ToolBarRateio);
    gv->addWidget(ToolBarRateio);
    auto* linha = new QFormLayout;
    // ListField joins alias and columns: alias X with code column CODIGO gives
    // "X.CODIGO;X.DESCRICAO".
    DbLCBItem = NovoLookupRateio(GBRateio, fonteLinhas_, Def.CampoItem,
                                 {.Nome = Def.NomeLookup,
                                  .Sql = Def.SqlLookup,
                                  .Alias = Def.AliasItem,
                                  .CampoExibido = Def.ColunaCodigoItem,
                                  .ListField = Def.AliasItem + u"."_s + Def.ColunaCodigoItem + u";"_s +
                                               Def.AliasItem + u".DESCRICAO"_s,
                                  .Abertura = Def.AberturaItem,
                                  .Consulta = Def.ConsultaItem,
                                  .MinimoParaSelect = 0,
                                  .Picture = {}});
    // The lookup does not come from a TCamposCadastro like the other fields, so its mandatory flag
    // and its label are set by hand here.
    DbLCBItem->Corvane()->Obrigatorio = true;
    auto* l = new QLabel(Def.LegendaItem, GBRateio);
    linha->addRow(l, DbLCBItem);
    DbLCBItem->Corvane()->SetLabelAssociado(l);
    TCamposCadastro d(GBRateio, linha, fonteLinhas_);
    DbENPercentual =
        d.Campo<TCvDbEditNum>(u"DbENPercentual"_s, u"999,999999"_s, Def.CampoPercentual, u"Percentual"_s,
                              Def.PercentualObrigatorio ? Obrigatorio : Opcional);
    // a line is a share: no minus sign
    DbENPercentual->SetAceitaNegativos(false);
    // PercentualValido stands first in the && so that it still runs, and shows its message, when
    // lValido is already false.
    DbENPercentual->SetOnValida([this](QObject*, bool& lValido) { lValido = PercentualValido() && lValido; });
    gv->addLayout(linha);
    GridRateio = new TCvDbGrid(GBRateio);
    GridRateio->setObjectName(u"GridRateio"_s);
    GridRateio->SetDataSource(fonteLinhas_);
    GridRateio->SetColunas({Def.CodigoItem, Def.DescricaoItem, Def.CampoPercentual});
    gv->addWidget(GridRateio);
    auto* total = new QFormLayout;
    TCamposCadastro t(GBRateio, total, fonteLinhas_);
    DbENTotalRateado =
        t.Campo<TCvDbEditNum>(u"DbENTotalRateado"_s, u"999,99"_s, kTotal, u"% Total Rateado"_s);
    // The value is a computed aggregate, so there is nothing for the user to type. It shows two
    // decimals, while a line's percentage takes six.
    HabilitaEdicaoControle(DbENTotalRateado, false);
    gv->addLayout(total);
    campos_->addRow(GBRateio);

    ToolBarRateio->DataSet = cdsLinhas_.get();
    ToolBarRateio->Grid = GridRateio;
    // PK of the master and CampoLink of the line are the pair that joins a line to its table.
    ToolBarRateio->FieldMaster = u"PK"_s;
    ToolBarRateio->FieldLink = Def.CampoLink;
    // the lines' keys come from their generator
    ToolBarRateio->Generator = Def.GeneratorLinhas;
    ToolBarRateio->SetToolBarMaster(ToolBar);
    // an item appears once per table
    ToolBarRateio->AceitaRepetidos = false;
    ToolBarRateio->SetCampoChave(DbLCBItem, Def.CampoItem);
    ToolBarRateio->CamposValidacao = Def.CampoItem;
    ToolBarRateio->BotaoInclue->OnClick = [this](TCvCustomButtonDetalhe* b) {
        // This tests the total as displayed; PercentualValido works with the exact one.
        if (RateioCompleto(TotalRateado())) {
            MensagemComponente(u"O desmembramento do Rateio já atingiu 100 %"_s, 2, 2);
            b->InterrompeProcesso();
        }
    };
    ToolBarRateio->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        // The percentage is proposed only if the click really left a new line open, since a field
        // can be written only while its row is being inserted or edited.
        if (cdsLinhas_->State() == dsInsert)
            cdsLinhas_->FieldByName(def_.CampoPercentual)->SetAsFloat(PercentualNovaLinha(TotalRateado()));
    };
    // a complete table starts no further line of a batch
    ToolBarRateio->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe* b) {
        if (RateioCompleto(TotalRateado())) b->InterrompeProcesso();
    };
    // the percentage the line being changed counts with in the total: what it held when its change
    // began (the total is of the stored lines), however often the focus comes and goes
    ToolBarRateio->OnAfterModoEdicao = [this](QObject*) {
        // A new line gives 0 because the sum does not include it yet.
        percentualEntrada_ =
            cdsLinhas_->State() == dsEdit ? cdsLinhas_->FieldByName(def_.CampoPercentual)->AsFloat() : 0.0;
    };

    UsaEmpresa = true;
    ValidaCodigoUnico(DbENCodigo, Def.Tabela, u"Codigo"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(Def.TabelaNumeracao);
    ToolBar->Generator = Def.Generator;
    Grid->SetColunas({u"CODIGO"_s, u"DESCRICAO"_s});
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert && Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    };
    // whatever way the lines came to be, a table is not stored above 100 %
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        if (LinhasPassamDeCem()) {
            MensagemComponente(u"O Total do Rateio utrapassou 100%"_s, 1, 2);
            b->InterrompeProcesso();
        }
    };
    ImprimePorAbertura(ToolBar, this, Def.AberturaRelatorio);
    resize(640, 560);
}

TCadRateioBase::~TCadRateioBase() {
    // This body runs before the members are destroyed, so the lines' dataset is unlinked from the
    // master's nested field while both still exist.
    SilenciaFontes();
    cdsLinhas_->SetDataSetField(nullptr);
}

// The lines are linked first, because the item field is looked up in their dataset afterwards.
// CopiaItem writes the code and description but not the item, so the handler does not set itself
// off.
void TCadRateioBase::AposAbrir() {
    LigaDetalhe(*cdsLinhas_, *cds(), def_.Detalhe);
    // choosing an item brings its code and description into the line
    if (TField* item = cdsLinhas_->FindField(def_.CampoItem))
        item->OnChange = [this](TField&) { CopiaItem(); };
}

// The total in its display form, for the tests of a complete table and the percentage proposed for
// a new line. It is 0 when the aggregate is missing or null, as with a table that has no lines.
double TCadRateioBase::TotalRateado() const {
    TField* f = cdsLinhas_->FindField(kTotal);
    return f && !f->IsNull() ? TotalRateadoExibido(f->AsFloat()) : 0.0;
}

// Reads the same aggregate as TotalRateado but without the display form, for the limit check on a
// line.
double TCadRateioBase::TotalExato() const {
    TField* f = cdsLinhas_->FindField(kTotal);
    return f && !f->IsNull() ? TotalRateadoExato(f->AsFloat()) : 0.0;
}

// Collects the percentages row by row instead of trusting the aggregate. A closed dataset counts
// as within the limit.
bool TCadRateioBase::LinhasPassamDeCem() const {
    std::vector<double> percentuais;
    TClientDataSet& ds = *cdsLinhas_;
    if (!ds.Active()) return false;
    const auto marca = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        percentuais.push_back(ds.FieldByName(def_.CampoPercentual)->AsFloat());
    // The row is restored before the controls are enabled again, so the grid and edits never
    // follow the walk and the user stays on the same line.
    ds.GotoBookmark(marca);
    ds.EnableControls();
    return RateioPassaDeCem(percentuais);
}

// Checks the line's own value first and the table's total second, so at most one message appears.
bool TCadRateioBase::PercentualValido() {
    // the line being changed counts with its new value only
    const double anterior = ToolBarRateio->Estado == 2 ? percentualEntrada_ : 0.0;
    if (!PercentualLinhaValido(double(DbENPercentual->AsFloat()))) {
        MensagemComponente(QString::fromUtf16(kPercentualLinhaRateioInvalido), 1, 2);
        return false;
    }
    // With stored lines of 30 and 60, changing the 30 to 45 gives 90 - 30 + 45 = 105 and is
    // refused. Without taking off the old value, even a change from 30 to 35 would count as 125.
    if (RateioUltrapassa(TotalExato(), anterior, double(DbENPercentual->AsFloat()))) {
        MensagemComponente(u"O Total do Rateio utrapassou 100%"_s, 1, 2);
        return false;
    }
    return true;
}

// Runs on each change of the item field, and leaves at once unless the line is being inserted or
// edited, since it writes to other fields of the row.
void TCadRateioBase::CopiaItem() {
    if (cdsLinhas_->State() != dsInsert && cdsLinhas_->State() != dsEdit) return;
    TField* item = cdsLinhas_->FieldByName(def_.CampoItem);
    QStringList valores;
    if (!item->IsNull() &&
        ExisteRegistro(def_.TabelaItem, u"PK"_s, QString::number(item->AsInteger()), QString(),
                       def_.ColunaCodigoItem + u";DESCRICAO"_s, &valores, false)) {
        // The values come in the order the columns were asked for: code, then description.
        cdsLinhas_->FieldByName(def_.CodigoItem)->SetAsString(valores.value(0));
        cdsLinhas_->FieldByName(def_.DescricaoItem)->SetAsString(valores.value(1));
    } else {
        // An emptied item, or one not found in its table, must not keep the previous item's code
        // and description.
        cdsLinhas_->FieldByName(def_.CodigoItem)->Clear();
        cdsLinhas_->FieldByName(def_.DescricaoItem)->Clear();
    }
}
