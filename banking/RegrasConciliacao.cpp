/*
 * Turns an OFX statement into dataset rows and matches them with the account's movements.
 * CriaDataSetExtrato must run before PreencheExtrato, which needs its fields, and
 * CriaCamposMovimento gives the movement side its own reconciled mark. Identifiers, compared
 * without surrounding blanks, are the main link: MarcaConciliados uses them for the whole
 * statement, LinhaConciliada for one line, and SincronizaPar tries them before falling back to
 * date, direction and value. The last functions prepare a settlement made from one line. State
 * lives in the datasets passed in, not in this code.
 */
#include "banking/RegrasConciliacao.h"

#include "banking/CvOFX.h"
#include "banking/LibChequesEmitidos.h"
#include "framework/LibFuncoes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ValueText.h"

#include <QDate>
#include <QSet>

using namespace Qt::StringLiterals;

namespace conciliacao {

namespace {

// Null, invalid and unconvertible values all become the null date, as a null field does in
// DataCampo, so in SincronizaPar a row without a date pairs only with another without one.
QDate DataDoValor(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    const auto d = dataset_detail::VariantToDateTime(v);
    return d ? ToQDate(*d) : QDate();
}

// A value that is null or cannot be converted counts as zero in the comparison made by
// SincronizaPar.
Currency ValorDoValor(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    return dataset_detail::VariantToCurrency(v).value_or(Currency());
}

QDate DataCampo(const TClientDataSet& ds, const char16_t* campo) {
    const TField* f = ds.FieldByName(campo);
    return f->IsNull() ? QDate() : ToQDate(f->AsDateTime());
}

} // namespace

// Closing first lets the function be called again on a dataset in use: the old rows go and the
// fields are defined anew.
void CriaDataSetExtrato(TClientDataSet& e) {
    e.Close();
    e.FieldDefs() = {DefCampo(u"PK", ftInteger),
                     DefCampo(u"FK_CONTACORRENTE", ftInteger),
                     DefCampo(u"DATACOMPENSACAO", ftDate),
                     DefCampo(u"HISTORICO", ftString, 120),
                     DefCampo(u"DEBITOCREDITO", ftString, 1),
                     DefCampo(u"VALOR", ftCurrency),
                     DefCampo(u"IDLCTOBANCO", ftString, kTamanhoMaximoFitid),
                     DefCampo(u"DOCUMENTO", ftString, 50),
                     DefCampo(kConciliadoExtrato, ftString, 1)};
    e.CreateDataSet();
    e.SetLogChanges(false);
    // This is the order in which the user sees the lines, and PreencheExtrato takes it off and
    // puts it back around its load.
    e.SetIndexFieldNames(u"DATACOMPENSACAO;DEBITOCREDITO;IDLCTOBANCO"_s);
    e.FieldByName(u"DATACOMPENSACAO")->SetDisplayFormat(u"dd/mm/yy"_s);
    e.FieldByName(u"VALOR")->SetDisplayFormat(u"#,###0.00"_s);
}

// "CREDIT" gives "C" and "DEBIT" gives "D", the one-letter codes compared with the movements'
// DEBITOCREDITO.
QString LadoExtrato(QStringView EntryType) {
    return EntryType.isEmpty() ? QString() : EntryType.left(1).toString();
}

TDateTime DataPeriodo(const QString& Texto) {
    // The format is strict: "5/3/2024" does not parse and yields DataVazia, while "05/03/2024"
    // does.
    const QDate d = QDate::fromString(Texto.trimmed(), u"dd/MM/yyyy"_s);
    return d.isValid() ? FromQDate(d) : DataVazia;
}

void PreencheExtrato(TClientDataSet& e, const TCvOFX& Ofx) {
    e.DisableControls();
    // rows go in unordered and are sorted once: an index kept while appending moves the rows
    // after each new one
    const QString indice = e.IndexFieldNames();
    e.SetIndexFieldNames(QString());
    for (int i = 0; i < Ofx.ItemCount(); ++i) {
        const TOFXItem& t = Ofx.Item(i);
        e.Append();
        e.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(t.PostedDate);
        // HISTORICO and DOCUMENTO are cut here to the sizes declared in CriaDataSetExtrato;
        // changing a size there means changing it here.
        e.FieldByName(u"HISTORICO")->SetAsString(t.Memo.left(120));
        e.FieldByName(u"DEBITOCREDITO")->SetAsString(LadoExtrato(t.EntryType));
        // The sign is dropped because DEBITOCREDITO already holds the direction: -150.00 is stored
        // as 150.00. VerificaAssociacao and SincronizaPar rely on this when they compare value and
        // direction separately.
        e.FieldByName(u"VALOR")->SetAsCurrency(t.Amount < Currency() ? -t.Amount : t.Amount);
        e.FieldByName(u"IDLCTOBANCO")->SetAsString(t.TransactionId);
        e.FieldByName(u"DOCUMENTO")->SetAsString(t.DocumentNumber.left(50));
        e.FieldByName(kConciliadoExtrato)->SetAsString(u"N"_s);
        e.Post();
    }
    e.SetIndexFieldNames(indice);
    e.First();
    e.EnableControls();
}

// For "000112345" the texts are "000112345", "00011234-5", "00011234", then "12345", "1234-5" and
// "1234". A number of four characters or fewer gives just the first group, and a single character
// gives one text.
QStringList TentativasConta(const QString& N) {
    QStringList r;
    const auto tres = [&r](const QString& t) {
        r << t;
        if (t.size() > 1) r << t.left(t.size() - 1) + u'-' + t.right(1);
        if (t.size() > 1) r << t.left(t.size() - 1);
    };
    const QString n = N.trimmed();
    if (n.isEmpty()) return r;
    tres(n);
    if (n.size() > 4) tres(n.mid(4));
    return r;
}

QString NumeroContaSemSeparadores(QStringView Numero) {
    QString r;
    for (const QChar c : Numero)
        if (c.isLetterOrNumber()) r += c.toUpper();
    qsizetype zeros = 0;
    // The last character is kept even when it is a zero, so "000" becomes "0" and not an empty
    // text; "0012-x" becomes "12X".
    while (zeros + 1 < r.size() && r[zeros] == u'0')
        ++zeros;
    return r.mid(zeros);
}

int ContaPorNumeroSemSeparadores(const QString& N, const QList<TContaCadastrada>& Contas) {
    for (const QString& t : TentativasConta(N)) {
        const QString procurado = NumeroContaSemSeparadores(t);
        // A text made only of separators, such as "-", reduces to nothing and would match accounts
        // whose number is blank.
        if (procurado.isEmpty()) continue;
        int achada = 0;
        int quantas = 0;
        for (const TContaCadastrada& c : Contas)
            if (NumeroContaSemSeparadores(c.Numero) == procurado) {
                achada = c.Pk;
                ++quantas;
            }
        if (quantas == 1) return achada;
        // An ambiguous text ends the search. Going on to the shorter texts could pick a different
        // account by a weaker match.
        if (quantas > 1) return 0;
    }
    return 0;
}

void CriaCamposMovimento(TClientDataSet& m) {
    // The field serves as the sign that the setup was done, so a second call neither adds it twice
    // nor replaces the handler.
    if (m.FindField(kConciliadoMovimento)) return;
    m.AddCalculatedField(QString::fromUtf16(kConciliadoMovimento), ftString, 1, fkCalculated);
    m.OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(kConciliadoMovimento)
            ->SetAsString(ds.FieldByName(u"IDLCTOBANCO")->AsString().trimmed().isEmpty() ? u"N"_s : u"S"_s);
    };
}

int MarcaConciliados(TClientDataSet& e, TClientDataSet& m) {
    if (!e.Active() || !m.Active()) return 0;
    // Collecting the movement identifiers first makes each statement line a single lookup instead
    // of a scan. Empty ones stay out, so a line without an identifier can never be marked.
    QSet<QString> ids;
    ids.reserve(m.RecordCount());
    const int campoId = m.FieldByName(u"IDLCTOBANCO")->Index();
    for (int i = 0, n = m.RecordCount(); i < n; ++i) {
        const QString id = m.ValueAt(i, campoId).toString().trimmed();
        if (!id.isEmpty()) ids.insert(id);
    }
    int marcados = 0;
    e.DisableControls();
    const int idExtrato = e.FieldByName(u"IDLCTOBANCO")->Index();
    const int conciliado = e.FieldByName(kConciliadoExtrato)->Index();
    for (int i = 0, n = e.RecordCount(); i < n; ++i) {
        if (e.ValueAt(i, conciliado).toString() == u"S"_s) continue;
        if (!ids.contains(e.ValueAt(i, idExtrato).toString().trimmed())) continue;
        // ValueAt counts rows from 0 and SetRecNo from 1. The mark is not among the fields
        // CriaDataSetExtrato sorts by, so posting it does not move rows while the loop runs.
        e.SetRecNo(i + 1);
        e.Edit();
        e.FieldByName(kConciliadoExtrato)->SetAsString(u"S"_s);
        e.Post();
        ++marcados;
    }
    e.First();
    e.EnableControls();
    return marcados;
}

bool LinhaConciliada(const QString& IDLctoBanco, TClientDataSet& m) {
    const QString id = IDLctoBanco.trimmed();
    if (id.isEmpty() || !m.Active()) return false;
    // Values are read by row number, which leaves the current movement where it is.
    const int campoId = m.FieldByName(u"IDLCTOBANCO")->Index();
    for (int i = 0, n = m.RecordCount(); i < n; ++i)
        if (m.ValueAt(i, campoId).toString().trimmed() == id) return true;
    return false;
}

// The first failed check gives the message, in the order mark, value, date, direction. Dates are
// compared without their time of day.
QString VerificaAssociacao(const TLadoAssociacao& l, const TLadoAssociacao& m) {
    if (l.Conciliado || m.Conciliado) return u"Lançamento de Conta Corrente já vinculado a outro lançamento."_s;
    if (l.Valor != m.Valor) return u"Para a conciliação os valores devem ser iguais."_s;
    // a linked movement is still waiting for the bank: its date is the one to be given now
    if (!m.Vinculado && DateOf(m.Data) != DateOf(l.Data))
        return u"Para a conciliação as datas dos movimentos devem ser iguais."_s;
    if (l.DebitoCredito != m.DebitoCredito) return u"Para a conciliação os tipos de movimento devem que ser iguais."_s;
    return {};
}

bool SincronizaPar(TClientDataSet& o, TClientDataSet& d, QStringView ConciliadoDestino) {
    if (!o.Active() || !d.Active() || o.IsEmpty() || d.IsEmpty()) return false;
    const QString id = o.FieldByName(u"IDLCTOBANCO")->AsString().trimmed();
    const int idDestino = d.FieldByName(u"IDLCTOBANCO")->Index();
    if (!id.isEmpty()) {
        // When several rows carry the identifier, the current one is kept instead of jumping to
        // the first of them.
        if (d.FieldByName(u"IDLCTOBANCO")->AsString().trimmed() == id) return true;
        for (int i = 0, n = d.RecordCount(); i < n; ++i)
            if (d.ValueAt(i, idDestino).toString().trimmed() == id) {
                d.SetRecNo(i + 1);
                return true;
            }
    }
    const QDate data = DataCampo(o, u"DATACOMPENSACAO");
    const QString dc = o.FieldByName(u"DEBITOCREDITO")->AsString();
    const Currency valor = o.FieldByName(u"VALOR")->AsCurrency();
    const int conciliado = d.FieldByName(ConciliadoDestino)->Index();
    const int campoData = d.FieldByName(u"DATACOMPENSACAO")->Index();
    const int campoDc = d.FieldByName(u"DEBITOCREDITO")->Index();
    const int campoValor = d.FieldByName(u"VALOR")->Index();
    for (int i = 0, n = d.RecordCount(); i < n; ++i) {
        // Reconciled rows are passed over only in this fallback; the identifier search above
        // accepts them, since a shared identifier is what makes a pair reconciled.
        if (d.ValueAt(i, conciliado).toString() == u"S"_s) continue;
        if (d.ValueAt(i, campoDc).toString() != dc) continue;
        if (ValorDoValor(d.ValueAt(i, campoValor)) != valor) continue;
        if (DataDoValor(d.ValueAt(i, campoData)) != data) continue;
        d.SetRecNo(i + 1);
        return true;
    }
    return false;
}

// "O" and an empty direction also end up as 'R', and as 'F' in CreditoDaLinha, so LinhaComLado has
// to be asked first.
QChar PagarReceberDaLinha(QStringView dc) {
    return dc == u"D" ? u'P' : u'R';
}

QChar CreditoDaLinha(QStringView dc) {
    return dc == u"C" ? u'C' : u'F';
}

bool LinhaComLado(QStringView dc) {
    return dc == u"C" || dc == u"D";
}

QString HistoricoBaixaInicial(QChar PagarReceber) {
    return (PagarReceber == u'P' ? u"Pagamento"_s : u"Recebimento"_s) + u" de Titulo(s):"_s;
}

// The ending left by HistoricoBaixaInicial shows that no document was added yet. Adding "10" and
// then "11" gives "Pagamento de Titulo(s): 10, 11"; the two functions must agree on that ending.
void AcrescentaDocumento(QString& h, const QString& Documento) {
    h += h.endsWith(u"Titulo(s):"_s) ? u" "_s : u", "_s;
    h += Documento;
}

bool ValorConfere(Currency SomaMarcados, Currency ValorLinha) {
    // The sum is rounded as a whole, so 10.0049 marked against a line of 10.00 agrees.
    return Arredonda(SomaMarcados, 2) == Arredonda(ValorLinha, 2);
}

} // namespace conciliacao
