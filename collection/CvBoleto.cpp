/*
 * Normalises and validates the data of a boleto, then turns it into the bar code, check digits and
 * instruction texts. TCvBoleto owns the bank wrapper, the beneficiary and the titles, and the
 * beneficiary and title setters reach back through it for the widths and codes of the selected
 * bank. Order therefore matters: bank type first, then beneficiary, then titles, and the carteira
 * before the nosso número, because stored values are not normalised again when the bank changes. A
 * bar code starts from the bank's free field, and MontaCodigoBarras frames it with factor, amount
 * and check digit.
 */
#include "collection/CvBoleto.h"

#include "collection/BoletoTexto.h"
#include "collection/CodigoBarrasBoleto.h"
#include "platform/core/Exceptions.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Drops the time of day, so that two moments of the same date compare and subtract as whole days.
int Dia(TDateTime d) {
    return int(std::floor(d));
}

bool DiaUtil(int dia) {
    const int dow = DayOfWeek(TDateTime(dia)); // 1 = Sunday
    return dow != 1 && dow != 7;
}

// Business days (Monday to Friday) after `de` up to and including `ate`.
int DiasUteisEntre(TDateTime de, TDateTime ate) {
    // Stays 0 when `ate` falls on or before `de`. From a Friday to the next Tuesday the loop
    // counts Monday and Tuesday, giving 2.
    int n = 0;
    for (int d = Dia(de) + 1; d <= Dia(ate); ++d)
        if (DiaUtil(d)) ++n;
    return n;
}

// Counterpart of DiasUteisEntre: the count falls only on business days, so Friday plus 1 gives
// Monday. Only weekends are skipped; a holiday counts like any other weekday. With `dias` at 0 the
// starting day comes back even if it is a weekend.
TDateTime SomaDiasUteis(TDateTime de, int dias) {
    int d = Dia(de);
    while (dias > 0) {
        ++d;
        if (DiaUtil(d)) --dias;
    }
    return TDateTime(d);
}

QString DataTexto(TDateTime d) {
    return ToQDate(d).toString(u"dd/MM/yyyy"_s);
}

QString FormataCPF(const QString& d) {
    return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}
QString FormataCNPJ(const QString& d) {
    return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
}

bool DigitosRepetidos(QStringView d) {
    // An empty view never enters the loop, so front() is not reached and the result is true.
    for (QChar c : d)
        if (c != d.front()) return false;
    return true;
}

// Modulo-11 digit with weights 2.. upwards from the right up to `pesoMaximo`, 0 for remainders 0
// and 1. Each character counts as its code minus 48: the digits as themselves, and the letters of
// an alphanumeric CNPJ as 17 ("A") to 42 ("Z").
int DigitoDocumento(QStringView d, int pesoMaximo) {
    // For "123" with a maximum weight of 9 the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and
    // the digit 6. CPF callers pass 11, which their ten characters at most never exceed; CNPJ
    // callers pass 9, so the weights restart at 2 after eight characters.
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        soma += (d[i].unicode() - '0') * peso;
        if (++peso > pesoMaximo) peso = 2;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool CaracterCnpj(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The characters of a CPF or CNPJ typed with or without its punctuation: the digits, and the
// letters (in upper case) that an alphanumeric CNPJ has in its first twelve places.
QString CaracteresDocumento(const QString& valor) {
    QString r;
    for (QChar c : valor.toUpper())
        if (CaracterCnpj(c)) r.append(c);
    return r;
}

// The CPF (11 digits) or CNPJ (14 characters) of `doc`, validated; the number of characters
// alone says which, and any other number is refused.
QString DocumentoValidado(const QString& doc, const QString& valor) {
    // The error texts quote `valor`, the number as typed, because `doc` has already lost its
    // punctuation.
    if (doc.size() == 11) {
        if (!ValidaCPF(doc)) throw Exception(u"CPF inválido: "_s + valor);
        return doc;
    }
    if (doc.size() != 14 || !ValidaCNPJ(doc)) throw Exception(u"CNPJ inválido: "_s + valor);
    return doc;
}
} // namespace

Currency ArredondaABNT(Currency valor) {
    const int64_t raw = valor.Raw();
    // Raw() counts ten-thousandths, so q is whole cents and r the part to round. Division
    // truncates towards zero, which leaves r negative for negative amounts; it is made positive so
    // that one comparison serves both signs.
    int64_t q = raw / 100;
    int64_t r = raw % 100;
    if (r < 0) r = -r;
    // An exact half moves away from zero only when the cents are odd: 0.1250 has q = 12 and stays
    // 0.12, while 0.1350 has q = 13 and becomes 0.14.
    if (r > 50 || (r == 50 && (q & 1) != 0)) q += raw < 0 ? -1 : 1;
    return Currency::FromRaw(q * 100);
}

QString FormataValorBoleto(Currency valor) {
    // Rounding comes before the sign test, so a tiny negative amount that rounds to zero prints
    // without a minus.
    const Currency v = valor.Rounded(2);
    const bool negativo = v.Raw() < 0;
    const int64_t centavos = (negativo ? -v.Raw() : v.Raw()) / 100;
    const QString inteiro = QString::number(centavos / 100);
    QString agrupado;
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        // A dot goes in wherever the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and one before the 5, giving 1.234.567.
        if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado.append(QLatin1Char('.'));
        agrupado.append(inteiro[i]);
    }
    return (negativo ? u"-"_s : QString()) + agrupado + QLatin1Char(',') +
           u"%1"_s.arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

bool ValidaCPF(QStringView d) {
    // The size test must come first, as the indexes below rely on it. Numbers such as 11111111111
    // satisfy the modulo-11 check, hence the separate refusal of repeated digits.
    if (d.size() != 11 || !SoDigitos(d) || DigitosRepetidos(d)) return false;
    // The second check digit is computed over ten digits, the first check digit included.
    return DigitoDocumento(d.left(9), 11) == d[9].unicode() - '0' &&
           DigitoDocumento(d.left(10), 11) == d[10].unicode() - '0';
}

bool ValidaCNPJ(QStringView d) {
    // Letters are accepted only in the first twelve places and only in upper case;
    // CaracteresDocumento has already raised the case for the setters.
    if (d.size() != 14 || !SoDigitos(d.right(2)) || DigitosRepetidos(d)) return false;
    for (QChar c : d.left(12))
        if (!CaracterCnpj(c)) return false;
    return DigitoDocumento(d.left(12), 9) == d[12].unicode() - '0' &&
           DigitoDocumento(d.left(13), 9) == d[13].unicode() - '0';
}

// ---------------------------------------------------------------- beneficiary

namespace {
QString NumeroPreenchido(const QString& valor, int digitos) {
    const QString t = valor.trimmed();
    // With a width of 4, "12" becomes "0012". Zero and non-numeric text skip the padding and come
    // back exactly as given, outer spaces included.
    if (SoDigitos(t) && NumeroDe(t) > 0) return IntToStrZero(NumeroDe(t), digitos);
    return valor;
}
} // namespace

// The width is that of the bank selected at this moment. Changing the bank later does not pad the
// stored agency again, and the same holds for SetConta.
void TCvCedente::SetAgencia(const QString& valor) {
    agencia_ = NumeroPreenchido(valor, owner_->Banco().BancoClass().DigitosAgencia);
}

void TCvCedente::SetConta(const QString& valor) {
    conta_ = NumeroPreenchido(valor, owner_->Banco().BancoClass().DigitosConta);
}

// TipoInscricao must be set first: it starts as pFisica, under which a CNPJ is refused with the
// CPF message. Input without any letter or digit clears the field, and a refused number leaves the
// previous one in place.
void TCvCedente::SetCNPJCPF(const QString& valor) {
    const QString doc = CaracteresDocumento(valor);
    if (doc.isEmpty()) {
        cnpjcpf_.clear();
        return;
    }
    // A natural person has a CPF only; a company (or other) a CNPJ, or a CPF of 11 digits.
    if (TipoInscricao == pFisica && doc.size() != 11) throw Exception(u"CPF inválido: "_s + valor);
    const QString numero = DocumentoValidado(doc, valor);
    cnpjcpf_ = numero.size() == 11 ? FormataCPF(numero) : FormataCNPJ(numero);
}

// Unlike the beneficiary's number, this one is stored without punctuation.
void TCvSacado::SetCNPJCPF(const QString& valor) {
    const QString doc = CaracteresDocumento(valor);
    Documento = doc.isEmpty() ? QString() : DocumentoValidado(doc, valor);
}

void TCvSacadoAvalista::SetCNPJCPF(const QString& valor) {
    const QString doc = CaracteresDocumento(valor);
    // TipoPessoa decides the handling, so it has to be set before the number. Other kinds of
    // document are not validated at all.
    if (doc.isEmpty() || (TipoPessoa != 0 && TipoPessoa != 1)) {
        Documento = valor.trimmed();
        return;
    }
    // DocumentoValidado picks the kind by length alone, so without these two tests a valid CNPJ
    // would pass for a person declared as type 0, and a CPF for type 1.
    if (TipoPessoa == 0 && doc.size() != 11) throw Exception(u"CPF inválido: "_s + valor);
    if (TipoPessoa == 1 && doc.size() != 14) throw Exception(u"CNPJ inválido: "_s + valor);
    Documento = DocumentoValidado(doc, valor);
}

// ---------------------------------------------------------------- title

TCvTitulo::TCvTitulo(TCvBoleto* owner) : owner_(owner) {
    // The payment place and the issuing side are copied when the title is created. Later changes
    // to the bank or the beneficiary do not reach existing titles.
    LocalPagamento = owner_->Banco().LocalPagamento();
    DataProcessamento = Now();
    EmissaoPeloBanco = owner_->Cedente().ResponEmissao != tbCliEmite;
}

void TCvTitulo::SetVencimento(TDateTime valor) {
    // Setting the same date again derives nothing, so protest and listing fields filled in after
    // the due date stay as they are until that date changes.
    if (valor == vencimento_) return;
    vencimento_ = valor;
    if (vencimento_ == DataVazia) return;
    // A date already present wins and its day count is recomputed; only without a date is one
    // built from a positive count. Due on a Friday with 3 business days gives the following
    // Wednesday. Once filled in, that date stays put when the due date moves again, and the count
    // follows it.
    auto deriva = [this](TDateTime& data, int& dias, int tipo) {
        if (data != DataVazia) {
            dias = tipo == 1 ? DiasUteisEntre(vencimento_, data) : Dia(data) - Dia(vencimento_);
        } else if (dias > 0) {
            data = tipo == 1 ? SomaDiasUteis(vencimento_, dias) : TDateTime(Dia(vencimento_) + dias);
        }
    };
    deriva(DataProtesto, DiasDeProtesto, TipoDiasProtesto);
    deriva(DataNegativacao, DiasDeNegativacao, TipoDiasNegativacao);
}

void ErroTamanhoNossoNumero(int maximo) {
    throw Exception(u"Tamanho Máximo do Nosso Número é: "_s + QString::number(maximo));
}

void TCvTitulo::SetNossoNumero(const QString& valor) {
    const QString digitos = SoNumeros(valor);
    // The permitted size can depend on the carteira, the digits and the beneficiary's Convenio, so
    // all of these must be in place before the call.
    const int maximo = owner_->Banco().TamanhoNossoNumero(carteira_, digitos, owner_->Cedente().Convenio);
    // Leading zeros count towards the size here, since the digits are measured as typed.
    if (digitos.size() > maximo)
        throw Exception(
            owner_->Banco().MensagemTamanhoNossoNumero(carteira_, owner_->Cedente().Convenio, maximo));
    nossoNumero_ = PadLeftBoleto(digitos, maximo);
}

void TCvTitulo::SetCarteira(const QString& valor) {
    if (valor == carteira_) return;
    const QString t = valor.trimmed();
    if (SoDigitos(t) && NumeroDe(t) > 0) {
        const int digitos = owner_->Banco().BancoClass().DigitosCarteira;
        // With a bank width of 3, "17" is stored as "017". A width of 0 means no fixed size, and
        // the number then loses its leading zeros: "09" becomes "9".
        carteira_ = digitos > 0 ? IntToStrZero(NumeroDe(t), digitos) : QString::number(NumeroDe(t));
    } else {
        carteira_ = valor;
    }
}

void TCvTitulo::SetValorDocumento(Currency valor) {
    // Rounded on entry, so the fine and the bar code both start from the same whole cents.
    valorDocumento_ = ArredondaABNT(valor);
}

void TCvTitulo::SetCodigoMora(const QString& valor) {
    // CodigosMora is a set of one-character codes: "12" permits "1" and "2", not "12". An empty
    // code is accepted and means none was given.
    if (!valor.isEmpty() &&
        (valor.size() != 1 || !owner_->Banco().BancoClass().CodigosMora.contains(valor.front())))
        throw Exception(u"Código de Mora/Juros informado não é permitido para este banco!"_s);
    codigoMora_ = valor;
}

// ---------------------------------------------------------------- abstract bank class

QString TCvBancoClass::TextoLocalPagamento() const {
    return u"Pagar preferencialmente nas agencias do %1"_s.arg(Nome);
}

QString TCvBancoClass::CalcFatorVencimento(TDateTime vencimento) const {
    return TextoFatorVencimento(vencimento);
}

QString TCvBancoClass::CalcDigitoBarras(QStringView codigo43) {
    return QString::number(DigitoGeralCodigoBarras(codigo43));
}

QString TCvBancoClass::BaseDigitoNossoNumero(const TCvTitulo& t) const {
    return t.Carteira() + t.NossoNumero();
}

// Reads the result left in the shared calculator, so it is meaningful only after CalculaDigito has
// run.
QString TCvBancoClass::TextoDigitoFinal() const {
    return QString::number(CvCalcDigito.DigitoCalculado);
}

// The empty default makes MontaCodigoBarras throw, so a bank class has to supply its own free
// field or override ComporCodigoBarras.
QString TCvBancoClass::CampoLivreBarras(const TCvTitulo&) {
    return {};
}

QString TCvBancoClass::TextoAceite(const TCvTitulo& t) const {
    return t.Aceite == atNao ? u"N"_s : u"S"_s;
}

void TCvBancoClass::PreparaCalculoNossoNumero() {
    // The calculator is shared by the digit computations of this bank, so weights left by an
    // earlier one must be wiped before the overrides go in. An override of 0 keeps the
    // calculator's default.
    CvCalcDigito.RestauraPadrao();
    if (PesoInicialNossoNumero != 0) CvCalcDigito.PesoInicial = PesoInicialNossoNumero;
    if (PesoFinalNossoNumero != 0) CvCalcDigito.PesoFinal = PesoFinalNossoNumero;
    if (PesoAtualNossoNumero != 0) CvCalcDigito.PesoAtual = PesoAtualNossoNumero;
}

// Banks can vary the digit through BaseDigitoNossoNumero and TextoDigitoFinal without replacing
// this sequence of reset, input, computation and reading.
QString TCvBancoClass::CalcDigitoNossoNumero(const TCvTitulo& t) {
    PreparaCalculoNossoNumero();
    CvCalcDigito.Sequencia = BaseDigitoNossoNumero(t);
    CvCalcDigito.CalculaDigito();
    return TextoDigitoFinal();
}

QString TCvBancoClass::NossoNumeroEm(const TCvTitulo& t, int n) {
    const QString& nn = t.NossoNumero();
    if (nn.size() <= n) return PadLeftBoleto(nn, n);
    // Only surplus zeros may be dropped: for n = 8, "0000123456" becomes "00123456", while
    // "1234567890" throws at its first digit.
    for (QChar c : QStringView(nn).left(nn.size() - n))
        if (c != QLatin1Char('0')) ErroTamanhoNossoNumero(n);
    return nn.right(n);
}

int TCvBancoClass::TamanhoNossoNumero(const QString&, const QString&, const QString&) {
    return TamanhoMaximoNossoNum;
}

QString TCvBancoClass::MensagemTamanhoNossoNumero(const QString&, const QString&, int maximo) const {
    return u"Tamanho Máximo do Nosso Número é: "_s + QString::number(maximo);
}

QString TCvBancoClass::FatorValor(const TCvTitulo& t) const {
    // An amount of 1234.56 has a raw value of 12345600, gives 123456 cents and is written as
    // "0000123456".
    const int64_t centavos = ArredondaABNT(t.ValorDocumento()).Raw() / 100;
    if (centavos < 0)
        throw Exception(
            u"Não é possível compor o código de barras: valor do documento negativo."_s);
    // The largest number of cents that still fits the ten-digit amount field.
    if (centavos > 9999999999LL)
        throw Exception(
            u"Não é possível compor o código de barras: o valor do documento excede "
                           "R$ 99.999.999,99."_s);
    return CalcFatorVencimento(t.Vencimento()) + IntToStrZero(centavos, 10);
}

QString TCvBancoClass::MontaCodigoBarras(const TCvTitulo& t, const QString& campoLivre, int numeroBanco) {
    if (campoLivre.size() != 25 || !SoDigitos(campoLivre))
        throw Exception(u"Não é possível compor o código de barras: o campo livre \"%1\" do %2 "
                                       "deveria ter 25 dígitos."_s
                            .arg(campoLivre, Nome));
    // Three digits of bank number, the "9", fourteen of factor and amount and twenty-five of free
    // field make 43. A negative `numeroBanco` selects the class's own Numero; a bank class may
    // pass another number instead.
    const QString codigo = IntToStrZero(numeroBanco < 0 ? Numero : numeroBanco, 3) + QLatin1Char('9') +
                           FatorValor(t) + campoLivre;
    // The check digit covers the 43 digits without itself, so it is computed first and then
    // inserted after the fourth, which brings the code to 44.
    return codigo.left(4) + CalcDigitoBarras(codigo) + codigo.mid(4);
}

QString TCvBancoClass::ConfereCodigoBarras(const QString& codigo) {
    // Only length and digits are tested; the check digit is not recomputed. The code comes back
    // unchanged, so a caller can return the result directly.
    if (codigo.size() != 44 || !SoDigitos(codigo))
        throw Exception(
            u"Não é possível compor o código de barras: \"%1\" deveria ter 44 dígitos."_s
                .arg(codigo));
    return codigo;
}

QString TCvBancoClass::ComporCodigoBarras(const TCvTitulo& t) {
    return MontaCodigoBarras(t, CampoLivreBarras(t));
}

QString TCvBancoClass::TextoNossoNumero(const TCvTitulo& t) {
    return t.NossoNumero();
}

// Works from the bar code alone; the title is not consulted, so the caller must pass the code
// composed for that same title.
QString TCvBancoClass::ComporLinhaDigitavel(QStringView codigoBarras, const TCvTitulo&) const {
    return LinhaDigitavelDeCodigoBarras(codigoBarras);
}

const TCvCedente& TCvBancoClass::Cedente(const TCvTitulo& t) const {
    return t.CvBoleto().Cedente();
}

// Yields the form "1234-5/0000012345-6". The hyphens and the slash are written even when a check
// digit is empty.
QString TCvBancoClass::TextoAgenciaCodigo(const TCvTitulo& t) const {
    const TCvCedente& c = Cedente(t);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.Conta() +
           QLatin1Char('-') + c.ContaDigito;
}

QString TCvBancoClass::TextoCarteira(const TCvTitulo& t) const {
    return t.Carteira();
}

QString TCvBancoClass::ModalidadeCarteira(const QString&) const {
    return {};
}

QString TCvBancoClass::NumeroDigitoImpresso() const {
    return IntToStrZero(Numero, 3) + QLatin1Char('-') +
           (Digito > 9 ? u"X"_s : QString::number(Digito));
}

// ---------------------------------------------------------------- bank wrapper

TCvBanco::TCvBanco(TCvBoleto* owner) : owner_(owner) {
    // The class for cobNenhum is created at once, so BancoClass() has an object to return before
    // any bank is chosen.
    if (!owner) throw Exception(u"Aowner deve ser do tipo TCvBoleto"_s);
    bancoClass_ = CriaBancoClass(cobNenhum, this);
}

TCvBanco::~TCvBanco() = default;

void TCvBanco::SetTipoCobranca(TCvTipoCobranca tipo) {
    // Reselecting the current type keeps the bank object along with any sizes or layout versions
    // set on it. A real change replaces the object: those settings are lost and references
    // obtained from BancoClass() become invalid.
    if (tipo == tipoCobranca_) return;
    // A payment place that was only the old bank's default gives way to the new bank's default.
    if (localPagamento_ == bancoClass_->TextoLocalPagamento()) localPagamento_.clear();
    // The default text was compared above while the old class still existed. The type is stored
    // last, so if creation throws, type and class still match.
    bancoClass_ = CriaBancoClass(tipo, this);
    tipoCobranca_ = tipo;
}

QString TCvBanco::LocalPagamento() {
    // The default is stored on first reading, which is why the method is not const and why
    // SetTipoCobranca has to recognise a stored default.
    if (localPagamento_.isEmpty()) localPagamento_ = bancoClass_->TextoLocalPagamento();
    return localPagamento_;
}

void TCvBanco::SetLocalPagamento(const QString& valor) {
    QString v = valor;
    // Only trailing blanks are removed. A text made solely of blanks ends up empty and so brings
    // back the bank's default.
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    localPagamento_ = v;
}

// ---------------------------------------------------------------- container

TCvBoleto::TCvBoleto() : banco_(std::make_unique<TCvBanco>(this)), cedente_(this) {}

TCvBoleto::~TCvBoleto() = default;

TCvTitulo& TCvBoleto::CriarTituloNaLista() {
    // Titles are held by pointer, so the returned reference survives growth of the list;
    // ListadeBoletosClear ends its life.
    titulos_.push_back(std::make_unique<TCvTitulo>(this));
    return *titulos_.back();
}

QStringList TCvBoleto::MensagensPadrao(const TCvTitulo& t) const {
    QStringList linhas;
    const TDateTime venc = t.Vencimento();
    auto rs = [](Currency v) { return u"R$ "_s + FormataValorBoleto(v); };

    // Nothing is printed without a date. The business-day text uses the stored count, raised to at
    // least 1, whereas the calendar text subtracts the dates afresh: due on the 10th with protest
    // on the 15th prints 5 days.
    auto prazo = [&](TDateTime data, int dias, int tipo, const QString& no, const QString& em) {
        if (data == DataVazia) return;
        if (tipo == 1)
            linhas << no + QString::number(std::max(dias, 1)) +
                          u"º dia útil após o vencimento"_s;
        else
            linhas << em + QString::number(Dia(data) - Dia(venc)) +
                          u" dias corridos após o vencimento"_s;
    };
    prazo(t.DataProtesto, t.DiasDeProtesto, t.TipoDiasProtesto, u"Protestar no "_s,
          u"Protestar em "_s);
    prazo(t.DataNegativacao, t.DiasDeNegativacao, t.TipoDiasNegativacao, u"Negativar no "_s,
          u"Negativar em "_s);

    if (!t.ValorAbatimento.IsZero()) {
        QString l = u"Conceder abatimento de "_s + rs(t.ValorAbatimento);
        if (t.DataAbatimento != DataVazia)
            l += u" para pagamento ate "_s + DataTexto(t.DataAbatimento);
        linhas << l;
    }

    auto desconto = [&](Currency valor, int tipo, TDateTime data) {
        // A zero amount or a type above 6 prints no line.
        if (valor.IsZero() || tipo > 6) return;
        Currency impresso = valor;
        if ((tipo == 2 || tipo == 5 || tipo == 6) && !t.ValorDocumento().IsZero())
            impresso = valor / t.ValorDocumento() * 100;
        const QString base = u"Conceder desconto de "_s + rs(impresso);
        const QString datado = base + u" para pagamento até "_s + DataTexto(data);
        const QString corrido = base + u" por dia de antecipaçao corrido."_s;
        // Type 0 falls back to the wording per calendar day when it has no date, while types 1 and
        // 2 print nothing in that case. Types 3 and 5 are per calendar day, 4 and 6 per business
        // day, and these ignore the date.
        switch (tipo) {
        case 0:
            linhas << (data != DataVazia ? datado : corrido);
            break;
        case 3:
        case 5:
            linhas << corrido;
            break;
        case 4:
        case 6:
            linhas << base + u" por dia de antecipaçao útil."_s;
            break;
        default: // 1, 2
            if (data != DataVazia) linhas << datado;
            break;
        }
    };
    desconto(t.ValorDesconto, t.TipoDesconto, t.DataDesconto);
    desconto(t.ValorDesconto2, t.TipoDesconto2, t.DataDesconto2);
    desconto(t.ValorDesconto3, t.TipoDesconto3, t.DataDesconto3);

    if (!t.ValorMoraJuros.IsZero()) {
        // Codes "2" and "B" make ValorMoraJuros a monthly percentage; under any other code, or
        // none, it is an amount per day.
        const QString valor = (t.CodigoMora() == QLatin1String("2") || t.CodigoMora() == QLatin1String("B"))
                                  ? FormataValorBoleto(t.ValorMoraJuros) + u"% ao mês"_s
                                  : rs(t.ValorMoraJuros) + u" por dia"_s;
        QString inicio;
        if (t.DataMoraJuros != DataVazia)
            inicio = Dia(t.DataMoraJuros) == Dia(venc)
                         ? u"após o vencimento"_s
                         : u"a partir de "_s + DataTexto(t.DataMoraJuros);
        linhas << u"Cobrar juros de %1 de atraso para pagamento %2."_s.arg(valor, inicio);
    }

    if (!t.PercentualMulta.IsZero()) {
        // PercentualMulta holds an amount when MultaValorFixo is set. Otherwise 2% of 150.25 is
        // 3.005, which ArredondaABNT takes to the even cent, 3.00.
        const Currency multa = t.MultaValorFixo ? t.PercentualMulta
                                                : ArredondaABNT(t.PercentualMulta * t.ValorDocumento() / 100);
        // A start date on or before the due date is not printed; the fine then reads as applying
        // after the due date.
        const QString inicio = (t.DataMulta != DataVazia && Dia(t.DataMulta) > Dia(venc))
                                   ? u"a partir de "_s + DataTexto(t.DataMulta)
                                   : u"após o vencimento"_s;
        linhas << u"Cobrar multa de R$%1 para pagamento %2."_s
                      .arg(FormataValorBoleto(multa), inicio);
    }

    if (t.DataLimitePagto != DataVazia) {
        // A limit five days after the due date prints "5 dias"; one on or before it gives the
        // wording without a number.
        if (Dia(t.DataLimitePagto) > Dia(venc))
            linhas << u"Não Receber após "_s +
                          QString::number(Dia(t.DataLimitePagto) - Dia(venc)) + u" dias"_s;
        else
            linhas << u"Não Receber após o Vencimento"_s;
    }
    return linhas;
}
