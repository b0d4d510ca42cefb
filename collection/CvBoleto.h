#pragma once
// Boleto composition: the records of one boleto (beneficiary, payer, title), the bank wrapper that
// selects a bank class, and the abstract bank class whose operations compose the nosso número,
// the 44-digit bar code and the 47-digit typeable line. Each bank states only what differs in its
// own class (collection/bancos/CvBancos.h). Everything is recomputed from the records on demand.
#include "collection/CvCalcDigito.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TCvBoleto;
class TCvBanco;
class TCvTitulo;

enum TCvTipoCobranca : int {
    cobNenhum = 0,
    cobBancoDoBrasil = 1,
    cobSantander = 2,
    cobCaixaEconomica = 3,
    cobCaixaSicob = 4,
    cobBradesco = 5,
    cobItau = 6,
    cobBancoMercantil = 7,
    cobSicred = 8,
    cobBancoob = 9,
    cobBanrisul = 10,
    cobBanestes = 11,
    cobHSBC = 12,
    cobBancoDoNordeste = 13,
    cobBRB = 14,
    cobBicBanco = 15,
    // Bradesco's collection through a SICOOB cooperative: no bank code maps to it, a boleto object
    // may be given it; it prints Bradesco's CIP box
    cobBradescoSICOOB = 16,
    cobSafraBradesco = 18,
    cobBancoCECRED = 19,
};

enum TCvLayoutRemessa : int { c400 = 0, c240 = 1 };

enum TCvResponEmissao : int {
    tbCliEmite = 0,
    tbBancoEmite = 1,
    tbBancoReemite = 2,
    tbBancoNaoReemite = 3,
    tbBancoPreEmite = 4,
};

// 0 natural person (CPF), 1 company (CNPJ), any other value: company or other.
enum TCvPessoaCedente : int { pFisica = 0, pJuridica = 1, pOutras = 2 };

enum TCvAceiteTitulo : int { atSim = 0, atNao = 1 };

// The line break inside composition messages (a new line in the dialog).
inline const QString sLineBreak = u"\n"_s;

// ABNT NBR 5891: halves to the even neighbour, at 2 decimals.
Currency ArredondaABNT(Currency valor);
// "#,##0.00" with "," as decimal mark and "." grouping thousands, whatever the machine's locale.
QString FormataValorBoleto(Currency valor);

// Modulo-11 check of a CPF (11 digits) or a CNPJ (14 characters: 12 of 0-9 or A-Z, each counted
// as its character code minus 48, then two check digits). Refuses repeated-character numbers.
bool ValidaCPF(QStringView digitos11);
bool ValidaCNPJ(QStringView digitos14);

// The size message of a nosso número that does not fit: "Tamanho Máximo do Nosso Número é: n".
[[noreturn]] void ErroTamanhoNossoNumero(int maximo);

class TCvCedente {
public:
    explicit TCvCedente(TCvBoleto* owner) : owner_(owner) {}

    QString Nome, FantasiaCedente, CodigoCedente, CodigoTransmissao;
    QString AgenciaDigito, ContaDigito, Modalidade, Convenio, TipoCarteira, CaracTitulo;
    TCvResponEmissao ResponEmissao = tbCliEmite;
    TCvPessoaCedente TipoInscricao = pFisica;
    QString Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP, Telefone;
    QString DigitoVerificadorAgenciaConta, IdentDistribuicao, Operacao;

    const QString& Agencia() const { return agencia_; }
    // A numeric agency is zero-padded to the bank's width; anything else is kept as typed.
    void SetAgencia(const QString& valor);
    const QString& Conta() const { return conta_; }
    void SetConta(const QString& valor);
    const QString& CNPJCPF() const { return cnpjcpf_; }
    // Keeps the digits (and the letters of an alphanumeric CNPJ), validates them as a CPF (11,
    // the only size a natural person takes) or a CNPJ (14) and stores the formatted number. Any
    // other size is refused rather than padded or cut.
    void SetCNPJCPF(const QString& valor);

private:
    TCvBoleto* owner_;
    QString agencia_, conta_, cnpjcpf_;
};

class TCvSacadoAvalista {
public:
    QString Nome, Documento;
    int TipoPessoa = 0; // 0 CPF, 1 CNPJ, other "DOC."
    QString Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP;
    // Documento := the CPF (TipoPessoa 0, 11 digits) or CNPJ (1, 14 characters) without its
    // punctuation, validated; another kind of document is stored trimmed as given.
    void SetCNPJCPF(const QString& valor);
};

class TCvSacado {
public:
    QString Nome, Documento; // Documento: CPF or CNPJ digits
    QString Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP;
    TCvSacadoAvalista SacadoAvalista;
    // Documento := the CPF (11 digits) or CNPJ (14 characters) without its punctuation, validated;
    // a number of any other size is refused.
    void SetCNPJCPF(const QString& valor);
};

class TCvTitulo {
public:
    explicit TCvTitulo(TCvBoleto* owner);

    TCvBoleto& CvBoleto() const { return *owner_; }

    QString LocalPagamento;
    TDateTime DataDocumento = 0;
    QString NumeroDocumento;
    QString EspecieDoc = u"DM"_s;
    TCvAceiteTitulo Aceite = atNao;
    TDateTime DataProcessamento = 0;
    QString UsoBanco;
    QString EspecieMod;
    int Parcela = 0;
    Currency ValorAbatimento;
    TDateTime DataAbatimento = 0;
    Currency ValorDesconto, ValorDesconto2, ValorDesconto3;
    int TipoDesconto = 0, TipoDesconto2 = 0, TipoDesconto3 = 0;
    TDateTime DataDesconto = 0, DataDesconto2 = 0, DataDesconto3 = 0;
    Currency ValorMoraJuros;
    TDateTime DataMoraJuros = 0;
    Currency PercentualMulta;
    bool MultaValorFixo = false;
    TDateTime DataMulta = 0;
    TDateTime DataProtesto = 0;
    int DiasDeProtesto = 0;
    int TipoDiasProtesto = 0; // 1 = business days
    TDateTime DataNegativacao = 0;
    int DiasDeNegativacao = 0;
    int TipoDiasNegativacao = 0;
    TDateTime DataLimitePagto = 0;
    QString CodigoGeracao = u"2"_s;
    bool EmissaoPeloBanco = false;
    int OcorrenciaOriginal = 0;
    QStringList LinhasMensagem; // instruction lines
    TCvSacado Sacado;

    TDateTime Vencimento() const { return vencimento_; }
    // Re-derives the protest and credit-listing days or dates from the new due date.
    void SetVencimento(TDateTime valor);
    const QString& NossoNumero() const { return nossoNumero_; }
    // Digits only, left-padded with zeros to the bank's size for the title's carteira; the
    // carteira must be set first. A longer number raises "Tamanho Máximo do Nosso Número é: n".
    void SetNossoNumero(const QString& valor);
    const QString& Carteira() const { return carteira_; }
    void SetCarteira(const QString& valor);
    Currency ValorDocumento() const { return valorDocumento_; }
    void SetValorDocumento(Currency valor);
    const QString& CodigoMora() const { return codigoMora_; }
    void SetCodigoMora(const QString& valor);

private:
    TCvBoleto* owner_;
    TDateTime vencimento_ = 0;
    QString nossoNumero_, carteira_, codigoMora_;
    Currency valorDocumento_;
};

// The abstract bank class with the default composition; one instance per wrapper.
class TCvBancoClass {
public:
    explicit TCvBancoClass(TCvBanco* owner) : owner_(owner) {}
    virtual ~TCvBancoClass() = default;
    TCvBancoClass(const TCvBancoClass&) = delete;
    TCvBancoClass& operator=(const TCvBancoClass&) = delete;

    TCvBanco& CvBanco() const { return *owner_; }

    int Digito = 0; // above 9 printed as "X"
    QString Nome = u"Não definido"_s;
    int Numero = 0;
    int DigitosAgencia = 4;
    int DigitosConta = 10;
    int DigitosCarteira = 0;
    int TamanhoMaximoNossoNum = 10;
    QString CodigosMora = u"12"_s;
    QString CodigosGeracao = u"0123456789"_s;
    int NumeroCorrespondente = 0;
    int LayoutVersaoArquivo = 0;
    int LayoutVersaoLote = 0;
    int CasasDecimaisMoraJuros = 2;
    int DensidadeGravacao = 0;
    int PesoInicialNossoNumero = 0, PesoFinalNossoNumero = 0, PesoAtualNossoNumero = 0;
    QStringList OrientacoesBanco;
    // Scratch state of every digit computation (so also of const texts that print a digit).
    mutable TCvCalcDigito CvCalcDigito;

    virtual QString TextoLocalPagamento() const;
    virtual QString CalcFatorVencimento(TDateTime vencimento) const;
    virtual QString CalcDigitoBarras(QStringView codigo43);
    virtual QString BaseDigitoNossoNumero(const TCvTitulo& titulo) const;
    virtual QString TextoDigitoFinal() const;
    virtual QString CampoLivreBarras(const TCvTitulo& titulo);
    virtual QString TextoAceite(const TCvTitulo& titulo) const;
    virtual QString CalcDigitoNossoNumero(const TCvTitulo& titulo);
    virtual int TamanhoNossoNumero(const QString& carteira, const QString& nossoNumero,
                                   const QString& convenio);
    // What the user is told when a number is longer than `maximo`, the size the bank allows it:
    // "Tamanho Máximo do Nosso Número é: n" unless the bank accepts more than one range.
    virtual QString MensagemTamanhoNossoNumero(const QString& carteira, const QString& convenio,
                                               int maximo) const;
    virtual QString ComporCodigoBarras(const TCvTitulo& titulo);
    virtual QString TextoNossoNumero(const TCvTitulo& titulo);
    QString ComporLinhaDigitavel(QStringView codigoBarras, const TCvTitulo& titulo) const;
    virtual QString TextoAgenciaCodigo(const TCvTitulo& titulo) const;
    virtual QString TextoCarteira(const TCvTitulo& titulo) const;
    // The beneficiary's modalidade for the account's wallet code, when the bank writes one into
    // its free field; the remittance of the same wallet sends this value too. Empty by default.
    virtual QString ModalidadeCarteira(const QString& carteira) const;

    // The bank number printed on the boleto: "001-9", "748-X".
    QString NumeroDigitoImpresso() const;

protected:
    // The bar frame: bank number + "9" + factor + amount in cents + the 25-digit free field, with
    // the general check digit inserted as the 5th character. A free field that is not 25 digits,
    // or an amount that does not fit ten digits of cents, is refused: a bar code with a shifted or
    // cut field would be read by the paying bank as another boleto.
    QString MontaCodigoBarras(const TCvTitulo& titulo, const QString& campoLivre, int numeroBanco = -1);
    // Checks a whole bar code composed by a bank that builds it itself.
    static QString ConfereCodigoBarras(const QString& codigo);
    // Factor and amount (14 digits) of the title.
    QString FatorValor(const TCvTitulo& titulo) const;
    // Calculator reset plus the bank's non-zero nosso-número weight overrides.
    void PreparaCalculoNossoNumero();
    // The title's nosso número in exactly n digits, as the bank's field carries it. A number with
    // more significant digits raises the size message: cutting it would give two titles one code.
    static QString NossoNumeroEm(const TCvTitulo& titulo, int n);
    const TCvCedente& Cedente(const TCvTitulo& titulo) const;

private:
    TCvBanco* owner_;
};

class TCvBanco {
public:
    // The owner must be a boleto container: "Aowner deve ser do tipo TCvBoleto".
    explicit TCvBanco(TCvBoleto* owner);
    ~TCvBanco();

    TCvBoleto& CvBoleto() const { return *owner_; }
    TCvBancoClass& BancoClass() const { return *bancoClass_; }

    TCvTipoCobranca TipoCobranca() const { return tipoCobranca_; }
    void SetTipoCobranca(TCvTipoCobranca tipo);

    int Numero() const { return bancoClass_->Numero; }
    int Digito() const { return bancoClass_->Digito; }
    QString Nome() const { return bancoClass_->Nome; }
    int NumeroCorrespondente() const { return bancoClass_->NumeroCorrespondente; }
    int TamanhoMaximoNossoNum() const { return bancoClass_->TamanhoMaximoNossoNum; }
    void SetTamanhoMaximoNossoNum(int v) { bancoClass_->TamanhoMaximoNossoNum = v; }
    int LayoutVersaoArquivo() const { return bancoClass_->LayoutVersaoArquivo; }
    void SetLayoutVersaoArquivo(int v) { bancoClass_->LayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return bancoClass_->LayoutVersaoLote; }
    void SetLayoutVersaoLote(int v) { bancoClass_->LayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return bancoClass_->CasasDecimaisMoraJuros; }
    void SetCasasDecimaisMoraJuros(int v) { bancoClass_->CasasDecimaisMoraJuros = v; }
    int DensidadeGravacao() const { return bancoClass_->DensidadeGravacao; }
    void SetDensidadeGravacao(int v) { bancoClass_->DensidadeGravacao = v; }
    const QStringList& OrientacoesBanco() const { return bancoClass_->OrientacoesBanco; }
    void SetOrientacoesBanco(const QStringList& linhas) { bancoClass_->OrientacoesBanco = linhas; }

    // Empty means the bank class's default text.
    QString LocalPagamento();
    void SetLocalPagamento(const QString& valor);
    QString CIP;

    // The bank class's operations, reached through the wrapper.
    QString CalcDigitoNossoNumero(const TCvTitulo& t) { return bancoClass_->CalcDigitoNossoNumero(t); }
    QString ComporCodigoBarras(const TCvTitulo& t) { return bancoClass_->ComporCodigoBarras(t); }
    QString ComporLinhaDigitavel(QStringView cb, const TCvTitulo& t) const {
        return bancoClass_->ComporLinhaDigitavel(cb, t);
    }
    QString TextoNossoNumero(const TCvTitulo& t) { return bancoClass_->TextoNossoNumero(t); }
    QString TextoAgenciaCodigo(const TCvTitulo& t) const { return bancoClass_->TextoAgenciaCodigo(t); }
    QString TextoCarteira(const TCvTitulo& t) const { return bancoClass_->TextoCarteira(t); }
    QString ModalidadeCarteira(const QString& c) const { return bancoClass_->ModalidadeCarteira(c); }
    QString TextoAceite(const TCvTitulo& t) const { return bancoClass_->TextoAceite(t); }
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) {
        return bancoClass_->TamanhoNossoNumero(carteira, nn, convenio);
    }
    QString MensagemTamanhoNossoNumero(const QString& carteira, const QString& convenio, int maximo) const {
        return bancoClass_->MensagemTamanhoNossoNumero(carteira, convenio, maximo);
    }

private:
    TCvBoleto* owner_;
    TCvTipoCobranca tipoCobranca_ = cobNenhum;
    std::unique_ptr<TCvBancoClass> bancoClass_;
    QString localPagamento_;
};

// Creates the bank class of a collection type (the abstract class for cobNenhum and any type
// without a class).
std::unique_ptr<TCvBancoClass> CriaBancoClass(TCvTipoCobranca tipo, TCvBanco* owner);

class TCvBoleto {
public:
    TCvBoleto();
    ~TCvBoleto();
    TCvBoleto(const TCvBoleto&) = delete;
    TCvBoleto& operator=(const TCvBoleto&) = delete;

    TCvBanco& Banco() { return *banco_; }
    const TCvBanco& Banco() const { return *banco_; }
    TCvCedente& Cedente() { return cedente_; }
    const TCvCedente& Cedente() const { return cedente_; }

    TCvLayoutRemessa LayoutRemessa = c400;
    bool ImprimirMensagemPadrao = true;
    // The graphic print component; cleared by itself when that component goes away.
    QPointer<QObject> CvBoletoFC;

    // The title list: titles are created by the container, which owns them.
    TCvTitulo& CriarTituloNaLista();
    void ListadeBoletosClear() { titulos_.clear(); }
    int ListadeBoletosCount() const { return int(titulos_.size()); }
    TCvTitulo& ListadeBoletos(int i) { return *titulos_.at(size_t(i)); }

    // The standard instruction lines of a title (protest, listing, abatement, discounts,
    // interest, fine, payment limit), each only when its value is set.
    QStringList MensagensPadrao(const TCvTitulo& titulo) const;

private:
    std::unique_ptr<TCvBanco> banco_;
    TCvCedente cedente_;
    std::vector<std::unique_ptr<TCvTitulo>> titulos_;
};
