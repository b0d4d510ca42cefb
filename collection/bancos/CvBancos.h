#pragma once
// The sixteen banks the system issues boletos for. Each class sets the bank's constants and
// overrides only what its bank does differently from the shared composition.
#include "collection/CvBoleto.h"

class TCvBancoBrasil : public TCvBancoClass {
public:
    explicit TCvBancoBrasil(TCvBanco* owner);
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString MensagemTamanhoNossoNumero(const QString& carteira, const QString& convenio,
                                       int maximo) const override;
    QString CampoLivreBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    QString TextoCarteira(const TCvTitulo& t) const override;
    // The convênio-prefixed number on which the check digit is computed.
    QString NossoNumeroFormatado(const TCvTitulo& t);

private:
    bool CasoDezessete(const TCvTitulo& t);
};

class TCvBancoSantander : public TCvBancoClass {
public:
    explicit TCvBancoSantander(TCvBanco* owner);
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString CampoLivreBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    QString ModalidadeCarteira(const QString& carteira) const override;
};

class TCvCaixaEconomica : public TCvBancoClass {
public:
    explicit TCvCaixaEconomica(TCvBanco* owner);
    QString TextoLocalPagamento() const override;
    QString TextoAceite(const TCvTitulo& t) const override;
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    // The 17-digit number: carteira digit, emission digit and the number zero-filled to 15.
    QString NossoNumeroCompleto(const TCvTitulo& t) const;
    QString BlocoCedente(const TCvTitulo& t) const;
    QString DigitoCaixa(QStringView digitos) const;
};

class TCvBancoBradesco : public TCvBancoClass {
public:
    explicit TCvBancoBradesco(TCvBanco* owner);
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString TextoDigitoFinal() const override;
    QString CampoLivreBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
};

class TCvBancoItau : public TCvBancoClass {
public:
    explicit TCvBancoItau(TCvBanco* owner);
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString CampoLivreBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
};

class TCvBancoMercantil : public TCvBancoClass {
public:
    explicit TCvBancoMercantil(TCvBanco* owner);
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;

private:
    QString Modalidade(const TCvTitulo& t) const;
    QString BlocoNossoNumero(const TCvTitulo& t);
};

class TCvBancoSicredi : public TCvBancoClass {
public:
    explicit TCvBancoSicredi(TCvBanco* owner);
    QString TextoLocalPagamento() const override;
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
};

class TCvBancoob : public TCvBancoClass {
public:
    explicit TCvBancoob(TCvBanco* owner);
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    QString ModalidadeCarteira(const QString& carteira) const override;
};

class TCvBanrisul : public TCvBancoClass {
public:
    explicit TCvBanrisul(TCvBanco* owner);
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
};

class TCvBancoBanestes : public TCvBancoClass {
public:
    explicit TCvBancoBanestes(TCvBanco* owner);
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    // The 25-digit ASBACE key that is Banestes' free field.
    QString ChaveAsbace(const TCvTitulo& t) const;
};

class TCvBancoHSBC : public TCvBancoClass {
public:
    explicit TCvBancoHSBC(TCvBanco* owner);
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
};

class TCvBancoNordeste : public TCvBancoClass {
public:
    explicit TCvBancoNordeste(TCvBanco* owner);
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString CampoLivreBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    QString TextoCarteira(const TCvTitulo& t) const override;
};

class TCvBancoBRB : public TCvBancoClass {
public:
    explicit TCvBancoBRB(TCvBanco* owner);
    // The key's two digits (d1 d2): what the boleto prints after the number and the remittance sends.
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;
    // The 25-digit ASBACE key that is BRB's free field.
    QString ChaveAsbace(const TCvTitulo& t) const;
};

class TCvBancoBic : public TCvBancoClass {
public:
    explicit TCvBancoBic(TCvBanco* owner);
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString TextoDigitoFinal() const override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
};

class TCvBancoSafraBradesco : public TCvBancoClass {
public:
    explicit TCvBancoSafraBradesco(TCvBanco* owner);
    QString BaseDigitoNossoNumero(const TCvTitulo& t) const override;
    QString TextoDigitoFinal() const override;
    QString ComporCodigoBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
};

class TCvBancoCecred : public TCvBancoClass {
public:
    explicit TCvBancoCecred(TCvBanco* owner);
    QString TextoLocalPagamento() const override;
    QString CalcDigitoNossoNumero(const TCvTitulo& t) override;
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString CampoLivreBarras(const TCvTitulo& t) override;
    QString TextoNossoNumero(const TCvTitulo& t) override;
    QString TextoAgenciaCodigo(const TCvTitulo& t) const override;

private:
    QString BlocoNossoNumero(const TCvTitulo& t) const;
};

// Itaú carteiras 106, 107, 122, 142, 143, 195, 196 and 198 carry in their free field the seu
// número (7) and the client code (5), which a boleto of this system does not hold: composed by the
// standard layout the bank would refuse them. True for those (any zero padding of the code).
bool CarteiraItauNaoSuportada(const QString& Carteira);
// "Carteira 198 não suportada para o Itaú. ..." for those carteiras, raised as the user's message.
QString MensagemCarteiraItauNaoSuportada(const QString& Carteira);
void VerificaCarteiraItau(const QString& Carteira);

// Banrisul's double check digit (modulo 10, then modulo 11 with weights 2-7, the first digit
// incremented while the second step leaves remainder 1); BRB's key uses it too.
QString DuploDigitoBanrisul(QStringView digitos);
