#include "collection/CobrancaPorBanco.h"

#include "collection/bancos/CvBancos.h"

using namespace Qt::StringLiterals;

TCvTipoCobranca TipoCobrancaPorBanco(int CodigoBanco) {
    switch (CodigoBanco) {
    case 1:
        return cobBancoDoBrasil;
    case 4:
        return cobBancoDoNordeste;
    case 8:
    case 33:
    case 353:
        return cobSantander;
    case 21:
        return cobBanestes;
    case 41:
        return cobBanrisul;
    case 70:
        return cobBRB;
    case 85:
        return cobBancoCECRED;
    case 104:
        return cobCaixaEconomica;
    case 237:
        return cobBradesco;
    case 320:
        return cobBicBanco;
    case 341:
        return cobItau;
    case 389:
        return cobBancoMercantil;
    case 399:
        return cobHSBC;
    case 422:
        return cobSafraBradesco;
    case 748:
        return cobSicred;
    case 756:
        return cobBancoob;
    default:
        return cobNenhum;
    }
}

QString TextoCarteiraBoleto(TCvTipoCobranca TipoCobranca, const QString& Carteira) {
    const int codigo = Carteira.trimmed().toInt();
    switch (TipoCobranca) {
    case cobCaixaEconomica:
    case cobCaixaSicob:
        return codigo == 1 ? u"RG"_s : u"SR"_s;
    case cobHSBC:
        return codigo == 1 ? u"CSB"_s : u"CNR"_s;
    default:
        return Carteira;
    }
}

void TextoCarteiraBoleto(TCvTipoCobranca TipoCobranca, const QString& Carteira, QString& Texto) {
    Texto = TextoCarteiraBoleto(TipoCobranca, Carteira);
}

QString CarteiraNaoSuportada(int CodigoBanco, const QString& Carteira) {
    if (TipoCobrancaPorBanco(CodigoBanco) == cobItau && CarteiraItauNaoSuportada(Carteira))
        return MensagemCarteiraItauNaoSuportada(Carteira);
    return {};
}

namespace {
QString SemSeparadores(QString s) {
    for (const QChar c : {'(', ')', '-', '_', ',', '.'})
        s.remove(c);
    return s;
}
} // namespace

void CalculaDigitoNossoNumero(int CodigoBanco, const QString& Agencia, const QString& DigitoAgencia,
                              const QString& Conta, const QString& DigitoConta, const QString& Carteira,
                              const QString& NossoNumero, const QString& IdentificacaoEmpresa,
                              QString& Digito) {
    TCvBoleto boleto;
    const TCvTipoCobranca tipo = TipoCobrancaPorBanco(CodigoBanco);
    boleto.Banco().SetTipoCobranca(tipo);
    TCvCedente& cedente = boleto.Cedente();
    cedente.SetAgencia(SemSeparadores(Agencia));
    cedente.AgenciaDigito = DigitoAgencia.isEmpty() ? u"0"_s : DigitoAgencia;
    cedente.SetConta(SemSeparadores(Conta));
    cedente.ContaDigito = DigitoConta;
    cedente.Convenio = IdentificacaoEmpresa;
    cedente.CodigoCedente = IdentificacaoEmpresa;
    boleto.ListadeBoletosClear();
    TCvTitulo& titulo = boleto.CriarTituloNaLista();
    titulo.SetCarteira(TextoCarteiraBoleto(tipo, Carteira));
    titulo.SetNossoNumero(NossoNumero);
    Digito = boleto.Banco().CalcDigitoNossoNumero(titulo);
}
