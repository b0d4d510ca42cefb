/*
 * Maintains the table of holidays on a form: a day and month, a year unless the holiday is fixed,
 * and a state or municipality according to the type. The constructor builds the fields and ties
 * the rules to their events and the tool bar's, so that AplicaFixo and AplicaTipo adjust controls
 * and values from the record's fields. Validation ends in FeriadoValido, which asks the database
 * for a clash. Rows are ordered by MESDIA, a text key selected with them and refreshed before a
 * post. Opening needs PreparaParametros, then Inicializa, then AposAbrir.
 */
#include "masterdata/FLibCadFeriados.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QDate>

using namespace Qt::StringLiterals;

namespace {
// The sort column, month before day as text: 01/05 gives 0501 and 25/12 gives 1225, so the order
// of the text is that of the calendar.
constexpr char16_t kMesDia[] = u"MESDIA";

// The business-day rules compare the stored text with a date's "dd/mm": a day typed in part or a
// day the calendar lacks would be kept as a holiday that never falls. 29/02 counts (leap years).
bool DiaMesValido(const QString& DiaMes) {
    if (DiaMes.size() != 5 || DiaMes.at(2) != u'/') return false;
    // isDigit also accepts the digits of other scripts, which would never equal a date's text; the
    // limit of 128 leaves 0 to 9.
    for (int i : {0, 1, 3, 4})
        if (!DiaMes.at(i).isDigit() || DiaMes.at(i).unicode() >= 128) return false;
    const int dia = DiaMes.left(2).toInt();
    const int mes = DiaMes.mid(3, 2).toInt();
    // 2000 is a leap year, so February has 29 days here: 29/02 passes, 30/02 and 31/04 do not.
    return mes >= 1 && mes <= 12 && dia >= 1 && dia <= QDate(2000, mes, 1).daysInMonth();
}
} // namespace

TCadFeriados::TCadFeriados(QWidget* owner)
    : TCadastroBase(owner, u"CadFeriados"_s, u"Feriados"_s, u"DMLib"_s, u"dspCadFeriados"_s) {
    // the framework connection of the environment
    cds()->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    TCamposCadastro c = Campos();
    // clang-format off
    DbECDiaMes      = c.Campo<TCvDbEditChar>( u"DbECDiaMes"_s,      u"99/99"_s, u"DIAMES"_s,      u"Data"_s,         Obrigatorio);
    DbENAno         = c.Campo<TCvDbEditNum>(  u"DbENAno"_s,         u"9999"_s,  u"ANO"_s,         u"Ano"_s);
    DbECDescricao   = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,   {},         u"DESCRICAO"_s,   u"Feriado"_s,      Obrigatorio);
    DbCBFeriadoFixo = c.Campo<TCvDbCheckBox>( u"DbCBFeriadoFixo"_s, {},         u"FERIADOFIXO"_s, u"Feriado Fixo"_s);
    DbCBTipoFeriado = c.Campo<TCvDbComboBox>( u"DbCBTipoFeriado"_s, {},         u"TIPOFERIADO"_s, u"Tipo Feriado"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(30);
    DbCBTipoFeriado->SetItems({u"M - Municipal"_s, u"E - Estadual"_s, u"F - Federal"_s});

    DbLCBEstado = new TCvDbLookupComboBox(PanelDados);
    DbLCBEstado->setObjectName(u"DbLCBEstado"_s);
    DbLCBEstado->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBEstado->SetSQL(u"Select E.PK, E.SIGLAESTADOS, E.DESCRICAO From ESTADOS E Where ClausulaLookup"_s);
    DbLCBEstado->ListNomeTabelas = u"E"_s;
    DbLCBEstado->SetKeyField(u"PK"_s);
    DbLCBEstado->SetKeyFieldDisplay(u"SIGLAESTADOS"_s);
    DbLCBEstado->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBEstado->ListField = u"E.SIGLAESTADOS;E.DESCRICAO"_s;
    DbLCBEstado->ListFieldDisplay = u"UF;Descrição"_s;
    DbLCBEstado->ListFieldLength = u"30;150"_s;
    DbLCBEstado->SetDataSource(DataSource());
    DbLCBEstado->SetDataField(u"FK_ESTADOS"_s);
    AdicionaCampo(u"U.F."_s, DbLCBEstado);

    // municipalities of the postal database, from 3 typed characters
    DbLCBMunicipio = new TCvDbLookupComboBox(PanelDados);
    DbLCBMunicipio->setObjectName(u"DbLCBMunicipio"_s);
    DbLCBMunicipio->SetProviderName(u"DSPGenericoCorreio"_s);
    DbLCBMunicipio->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBMunicipio->SetSQL(u"Select C.CODIGOIBGE, C.NOME_LOCAL, C.UF_LOCAL From CEP_LOC C Where "
                           "C.TIPO_LOCAL = 'M' and ClausulaLookup"_s);
    DbLCBMunicipio->ListNomeTabelas = u"C"_s;
    DbLCBMunicipio->SetKeyField(u"CODIGOIBGE"_s);
    DbLCBMunicipio->KeyFieldAssociado = u"NOME_LOCAL"_s;
    DbLCBMunicipio->ListField = u"C.NOME_LOCAL;C.UF_LOCAL;C.CODIGOIBGE"_s;
    DbLCBMunicipio->ListFieldDisplay = u"Município;UF;Código"_s;
    DbLCBMunicipio->ListFieldLength = u"150;30;60"_s;
    DbLCBMunicipio->SetMinimoParaSelect(3);
    DbLCBMunicipio->SetDataSource(DataSource());
    DbLCBMunicipio->SetDataField(u"CODIGOMUNICIPIO"_s);
    AdicionaCampo(u"Município"_s, DbLCBMunicipio);

    Grid->SetColunas({u"DIAMES"_s, u"ANO"_s, u"DESCRICAO"_s, u"TIPOFERIADO"_s, u"SIGLAESTADOS"_s});

    // the same day twice only for different years, states or municipalities
    const auto valida = [this](QObject*, bool& lValido) { lValido = FeriadoValido() && lValido; };
    // a day and month of the calendar, typed whole, before the test of a repeated day
    DbECDiaMes->SetOnValida([this](QObject*, bool& lValido) {
        if (!cds()->EmEdicao()) return;
        const QString texto = DbECDiaMes->text();
        // An untouched mask leaves nothing once the slash and blanks are gone, and is not reported
        // as a bad date; "3 /12" leaves digits and is refused.
        if (!QString(texto).remove(u'/').trimmed().isEmpty() && !DiaMesValido(texto)) {
            MensagemComponente(u"Data inválida."_s, 1, 2);
            lValido = false;
            return;
        }
        // FeriadoValido stands on the left so that it runs, and shows its message, even when
        // lValido came in false; the result can turn lValido to false but not back to true.
        lValido = FeriadoValido() && lValido;
    });
    DbENAno->SetOnValida(valida);
    DbLCBEstado->SetOnValida(valida);
    DbLCBMunicipio->SetOnValida(valida);
    // clicked comes from the user's action, not from a record being shown, so the year may be
    // replaced here whatever it held.
    connect(DbCBFeriadoFixo, &QAbstractButton::clicked, this, [this] { AplicaFixo(false); });
    DbCBTipoFeriado->OnChange = [this](QObject*) { AplicaTipo(); };

    ToolBar->SetCampoChave(DbECDiaMes);
    Parametros = {u"PK"_s};
    ToolBar->CamposPesquisa = u"ESTADOS.SIGLAESTADOS|UF;FERIADOS.ANO|Ano;FERIADOS.DESCRICAO|Descrição;"
                              u"FERIADOS.DIAMES|Data;FERIADOS.TIPOFERIADO|Tipo Feriado;"
                              u"FERIADOS.FERIADOFIXO|Feriado Fixo;"_s;
    // Must give the same text as OnBeforePost below: for 25/12, characters 4 and 5 followed by 1
    // and 2 make 1225.
    ToolBar->ExpressoesAdicOtimizaSelect =
        u"(substring(F.DIAMES from 4 for 2) || substring(F.DIAMES from 1 for 2)) as MESDIA;"_s;
    ToolBar->Generator = u"G_FERIADOS"_s;
    // The state is tested because the click may not have ended in an insert. The defaults go in
    // before the two calls, which read them from the fields: a new holiday starts fixed and
    // federal, with year, state and municipality disabled.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"FERIADOFIXO")->SetAsString(u"S"_s);
        cds()->FieldByName(u"TIPOFERIADO")->SetAsString(u"F"_s);
        AplicaFixo(true);
        AplicaTipo();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        AplicaFixo(true);
        AplicaTipo();
    };
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->OnBeforePost = [this](TCustomButton*) {
        // the sort key: month, then day
        const QString d = cds()->FieldByName(u"DIAMES")->AsString();
        if (TField* m = cds()->FindField(QStringView(kMesDia))) {
            // The read-only mark is lifted for this assignment and put back as found. With the key
            // rewritten, a changed date takes its new place in the order without the rows being
            // read again.
            const bool leitura = m->ReadOnly();
            m->SetReadOnly(false);
            m->SetAsString(d.mid(3, 2) + d.left(2));
            m->SetReadOnly(leitura);
        }
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        ToolBar->BotaoImprime->setEnabled(false);
        if (cds()->Active() && cds()->IndexFieldNames() != QStringView(kMesDia))
            cds()->SetIndexFieldNames(QString::fromUtf16(kMesDia));
        if (ToolBar->ListaChavesAtiva() && ToolBar->CDSChaves().FindField(QStringView(kMesDia)) &&
            ToolBar->CDSChaves().IndexFieldNames() != QStringView(kMesDia))
            ToolBar->CDSChaves().SetIndexFieldNames(QString::fromUtf16(kMesDia));
    };
    resize(520, 420);
}

void TCadFeriados::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    cds()->IgnoraTipoSelect = true;
    cds()->SetIndexFieldNames(QString::fromUtf16(kMesDia));
}

// Repeats the order on the opened rows and gives it to the key list, when that is in use and has
// the column.
void TCadFeriados::AposAbrir() {
    if (cds()->Active()) cds()->SetIndexFieldNames(QString::fromUtf16(kMesDia));
    if (ToolBar->ListaChavesAtiva() && ToolBar->CDSChaves().FindField(QStringView(kMesDia)))
        ToolBar->CDSChaves().SetIndexFieldNames(QString::fromUtf16(kMesDia));
}

// Takes the choice from FERIADOFIXO, so the field must be set before the call. For a yearly
// holiday of 2019, lSoVazio true leaves 2019 and false replaces it with the current year; an empty
// or zero year is filled in both cases.
void TCadFeriados::AplicaFixo(bool lSoVazio) {
    if (!cds()->EmEdicao()) return;
    TField* ano = cds()->FieldByName(u"ANO");
    const bool fixo = cds()->FieldByName(u"FERIADOFIXO")->AsString() == QLatin1String("S");
    DbENAno->setEnabled(!fixo);
    // A fixed holiday must have a null year, since FeriadoValido takes null as any year; a
    // leftover 2019 would tie it to that year.
    if (fixo)
        ano->Clear();
    else if (!lSoVazio || ano->IsNull() || ano->AsInteger() == 0)
        // a stored year is not overwritten when the holiday is merely opened for change
        ano->SetAsInteger(QDate::currentDate().year());
}

// M enables and requires the municipality and clears the state, E does the reverse, and F or an
// empty type disables and clears both. A value of the former type must not stay behind, as
// FeriadoValido compares it.
void TCadFeriados::AplicaTipo() {
    if (!cds()->EmEdicao()) return;
    const QString tipo = cds()->FieldByName(u"TIPOFERIADO")->AsString();
    const bool municipal = tipo == QLatin1String("M");
    const bool estadual = tipo == QLatin1String("E");
    DbLCBMunicipio->setEnabled(municipal);
    DbLCBMunicipio->Corvane()->Obrigatorio = municipal;
    if (!municipal && !cds()->FieldByName(u"CODIGOMUNICIPIO")->IsNull())
        cds()->FieldByName(u"CODIGOMUNICIPIO")->Clear();
    DbLCBEstado->setEnabled(estadual);
    DbLCBEstado->Corvane()->Obrigatorio = estadual;
    if (!estadual && !cds()->FieldByName(u"FK_ESTADOS")->IsNull()) cds()->FieldByName(u"FK_ESTADOS")->Clear();
}

// Looks for another row with the same DIAMES under a condition built from the record. For a state
// holiday with FK_ESTADOS 12, rows with state null or 12 and municipality null or 0 count, so it
// clashes with a national holiday of that day or another of state 12, but not with one of state
// 13. Outside editing there is nothing to test and the answer is true.
bool TCadFeriados::FeriadoValido() {
    if (!cds()->Active() || !cds()->EmEdicao()) return true;
    const QString dia = cds()->FieldByName(u"DIAMES")->AsString().trimmed();
    const auto numero = [this](const char16_t* campo) {
        TField* f = cds()->FieldByName(campo);
        return f->IsNull() ? 0 : f->AsInteger();
    };
    // keys and numbers of the record, written as numbers; an empty year leaves the year out, so
    // that a fixed holiday conflicts with one of any year
    QString condicao = u"PK <> "_s + QString::number(cds()->PegaPk());
    // With year 2025 this accepts rows of 2025 and rows without a year, so a yearly holiday also
    // clashes with a fixed one.
    if (!cds()->FieldByName(u"ANO")->IsNull())
        condicao += u" and (Ano is null or Ano = "_s + QString::number(numero(u"ANO")) + u')';
    condicao += u" and (FK_Estados is null or FK_Estados = "_s + QString::number(numero(u"FK_ESTADOS")) +
                u") and (CodigoMunicipio is null or CodigoMunicipio = "_s +
                QString::number(numero(u"CODIGOMUNICIPIO")) + u')';
    if (ExisteRegistro(u"Feriados"_s, u"DiaMes"_s, dia, condicao, QString(), nullptr, false)) {
        MensagemComponente(u"Feriado já cadastrado."_s, 1, 2);
        return false;
    }
    return true;
}

// The steps build on each other: rights, parameters, opening at the last record, order of the
// rows. When the rights or the opening fail, the form is destroyed without being shown.
void AbreLibCadFeriados(QWidget* Owner) {
    std::unique_ptr<TCadFeriados> form(new TCadFeriados(Owner));
    if (!form->ToolBar->LeDireitos()) return;
    form->PreparaParametros();
    if (!form->ToolBar->Inicializa(maUltimo, 0, false)) return;
    form->AposAbrir();
    ShowFormModal(form.get());
}
