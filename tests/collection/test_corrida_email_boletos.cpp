// The e-mail run of boletos alone: a fake mail sender and an in-memory record stand in for the
// mail and the server. A send that fails stops the run and records nothing; the run repeated on
// the same selection mails only the boletos still to go; asked to resend, it mails them all.
#include "collection/CorridaEmailBoletos.h"
#include "platform/core/Exceptions.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

#include "tests/support/ImpressaoTextos.h"

namespace {

// The record the server keeps: boleto key -> the addresses of each send.
struct RegistroMemoria {
    QMap<int, QStringList> envios;
    int falhaNa = 0; // the call (1-based) that fails; 0 none
    int chamadas = 0;
    void Registra(const TBoletoCorridaEmail& b) {
        if (++chamadas == falhaNa) throw Exception(u"Sem conexão com o servidor."_s);
        envios[b.Pk] << b.Enderecos;
    }
};

enum class Falha { Erro, Desistencia };

// A mail sender that fails at one call (1-based): by an error or by a form closed unsent.
struct CarteiroFalso {
    int falhaNa = 0;
    Falha como = Falha::Erro;
    int chamadas = 0;
    QStringList entregues;
    bool Envia(const TBoletoCorridaEmail& b) {
        if (++chamadas == falhaNa) {
            if (como == Falha::Erro) throw Exception(u"Servidor de e-mail recusou a conexão."_s);
            return false;
        }
        entregues << b.Titulo;
        return true;
    }
};

// Five boletos of a selection, as the emission reads them, sent or not as the record says.
std::vector<TBoletoCorridaEmail> Selecao(const RegistroMemoria& registro) {
    std::vector<TBoletoCorridaEmail> r;
    for (int i = 1; i <= 5; ++i) {
        TBoletoCorridaEmail b;
        b.Pk = 100 + i;
        b.Titulo = u"B%1"_s.arg(i);
        b.Enderecos = u"cliente%1@acme.com.br;"_s.arg(i);
        b.JaEnviado = registro.envios.contains(b.Pk);
        if (b.JaEnviado) b.UltimoEnvio = u"17/12/2026 10:00"_s;
        r.push_back(b);
    }
    return r;
}

TResultadoCorridaEmail Corre(RegistroMemoria& registro, CarteiroFalso& carteiro, bool reenvia) {
    return CorridaEmailBoletos(
        Selecao(registro), reenvia, [&](const TBoletoCorridaEmail& b) { return carteiro.Envia(b); },
        [&](const TBoletoCorridaEmail& b) { registro.Registra(b); });
}

struct CasoCorrida {
    int falhaNa;
    Falha como;
    QStringList primeira;    // mailed by the first run
    QString mensagem;        // what stopped it
    QStringList naoEnviados; // named unsent by its summary
    QStringList segunda;     // mailed by the same selection run again
};

const CasoCorrida kCasosCorrida[] = {
    {1,
     Falha::Erro,
     {},
     u"Servidor de e-mail recusou a conexão."_s,
     {u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s},
     {u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s}},
    {3,
     Falha::Erro,
     {u"B1"_s, u"B2"_s},
     u"Servidor de e-mail recusou a conexão."_s,
     {u"B3"_s, u"B4"_s, u"B5"_s},
     {u"B3"_s, u"B4"_s, u"B5"_s}},
    {4,
     Falha::Erro,
     {u"B1"_s, u"B2"_s, u"B3"_s},
     u"Servidor de e-mail recusou a conexão."_s,
     {u"B4"_s, u"B5"_s},
     {u"B4"_s, u"B5"_s}},
    {5,
     Falha::Erro,
     {u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s},
     u"Servidor de e-mail recusou a conexão."_s,
     {u"B5"_s},
     {u"B5"_s}},
    {3,
     Falha::Desistencia,
     {u"B1"_s, u"B2"_s},
     u"o envio foi interrompido."_s,
     {u"B3"_s, u"B4"_s, u"B5"_s},
     {u"B3"_s, u"B4"_s, u"B5"_s}},
};

TEST(CorridaEmailBoletos, RepetidaAposFalhaEnviaSoOsQueFaltam) {
    for (const CasoCorrida& c : kCasosCorrida) {
        SCOPED_TRACE(c.falhaNa);
        RegistroMemoria registro;
        CarteiroFalso carteiro;
        carteiro.falhaNa = c.falhaNa;
        carteiro.como = c.como;
        const TResultadoCorridaEmail r = Corre(registro, carteiro, false);
        EXPECT_EQ(carteiro.entregues, c.primeira);
        EXPECT_EQ(r.Enviados, c.primeira);
        EXPECT_EQ(r.FalhaEnvio, c.mensagem);
        EXPECT_EQ(r.NaoEnviados, c.naoEnviados);
        EXPECT_TRUE(r.JaEnviados.isEmpty());
        // only the boletos that went out are on record, each once
        EXPECT_EQ(registro.envios.size(), c.primeira.size());
        for (auto it = registro.envios.cbegin(); it != registro.envios.cend(); ++it)
            EXPECT_EQ(it.value(), QStringList{u"cliente%1@acme.com.br;"_s.arg(it.key() - 100)});

        // the same selection again, the mail server back: the boletos left, none twice
        CarteiroFalso deNovo;
        const TResultadoCorridaEmail s = Corre(registro, deNovo, false);
        EXPECT_EQ(deNovo.entregues, c.segunda);
        EXPECT_EQ(s.Enviados, c.segunda);
        EXPECT_TRUE(s.FalhaEnvio.isEmpty());
        EXPECT_TRUE(s.NaoEnviados.isEmpty());
        QStringList antes;
        for (const QString& t : c.primeira)
            antes << t + u" (enviado em 17/12/2026 10:00)"_s;
        EXPECT_EQ(s.JaEnviados, antes);
        EXPECT_EQ(registro.envios.size(), 5);

        // asked to resend: all five again, each now on record twice
        CarteiroFalso todos;
        const TResultadoCorridaEmail t = Corre(registro, todos, true);
        EXPECT_EQ(todos.entregues, (QStringList{u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s}));
        EXPECT_TRUE(t.JaEnviados.isEmpty());
        for (int pk = 101; pk <= 105; ++pk)
            EXPECT_EQ(registro.envios.value(pk).size(), 2) << pk;
    }
}

// A send that went out but could not be recorded: the boleto counts as sent, and nothing more goes
// out without its record.
TEST(CorridaEmailBoletos, EnvioSemRegistroParaACorrida) {
    RegistroMemoria registro;
    registro.falhaNa = 2;
    CarteiroFalso carteiro;
    const TResultadoCorridaEmail r = Corre(registro, carteiro, false);
    EXPECT_EQ(carteiro.entregues, (QStringList{u"B1"_s, u"B2"_s}));
    EXPECT_EQ(r.Enviados, (QStringList{u"B1"_s, u"B2"_s}));
    EXPECT_EQ(r.NaoEnviados, (QStringList{u"B3"_s, u"B4"_s, u"B5"_s}));
    EXPECT_EQ(r.FalhaEnvio, u"o envio de B2 não pôde ser registrado: Sem conexão com o servidor."_s);
    EXPECT_EQ(registro.envios.keys(), QList<int>{101});
}

// Nothing to send: an empty selection, or one whose boletos all went before.
TEST(CorridaEmailBoletos, NadaAEnviar) {
    CarteiroFalso carteiro;
    RegistroMemoria registro;
    const TResultadoCorridaEmail vazio = CorridaEmailBoletos(
        {}, false, [&](const TBoletoCorridaEmail& b) { return carteiro.Envia(b); },
        [&](const TBoletoCorridaEmail& b) { registro.Registra(b); });
    EXPECT_TRUE(vazio.Enviados.isEmpty());
    EXPECT_TRUE(vazio.FalhaEnvio.isEmpty());
    for (int pk = 101; pk <= 105; ++pk)
        registro.envios[pk] << u"x;"_s;
    const TResultadoCorridaEmail r = Corre(registro, carteiro, false);
    EXPECT_TRUE(carteiro.entregues.isEmpty());
    EXPECT_EQ(r.JaEnviados.size(), 5);
    EXPECT_EQ(registro.chamadas, 0);
}

} // namespace
