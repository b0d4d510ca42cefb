// The database's current status of a received cheque against the occurrence rules: for generated
// histories that the rules accept step by step, Proc_StatusAtualCheque answers the last occurrence
// in order of date and key that is not a contact, the state the rules make the next one follow.
#include "ApoioBancario.h"
#include "banking/RegrasOcorrenciaCheque.h"

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;
using namespace apoiobancario;

namespace {

struct Ocorrencia {
    int dia, pk, status;
};

TEST(StatusAtualCheque, SegueAsRegras) {
    cenario::TCenarioEmpresas c;
    Cadastros(c);
    TBanco b(c.Servidor().CaminhoBanco());
    std::mt19937 gerador(20260314);
    int chave = 1000;
    int geradas = 0;
    for (int cheque = 1; cheque <= 200; ++cheque) {
        TRegrasOcorrenciaCheque regras;
        std::vector<Ocorrencia> historia;
        const auto adiciona = [&](int status, int dia) {
            const int pk = ++chave;
            if (!regras.ValidaOcorrencia(status, pk, EncodeDate(2026, 1, 1) + dia).isEmpty()) return false;
            regras.Adiciona(
                {EncodeDate(2026, 1, 1) + dia, pk, status, status == 8 || status == 10 ? kConta1 : 0, false});
            historia.push_back({dia, pk, status});
            return true;
        };
        adiciona(scEntrada, 0);
        // random candidates, mostly later, some on an earlier or the same day
        std::uniform_int_distribution<int> status(2, 19), passo(-2, 4);
        int dia = 0;
        for (int tentativa = 0; tentativa < 40 && historia.size() < 8; ++tentativa) {
            const int d = std::max(0, dia + passo(gerador));
            if (adiciona(status(gerador), d)) dia = std::max(dia, d);
        }
        geradas += int(historia.size());
        b.Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, CHEQUE, VALOR) "
                  "values (:PK, 1, 901, :L, :C, 10)"_s,
                  {cheque, cheque, QString::number(cheque)});
        for (const Ocorrencia& o : historia)
            b.Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                      "FK_CONTACORRENTEDEPOSITO) values (:PK, :C, :S, :D, :CC)"_s,
                      {o.pk, cheque, o.status, QDate(2026, 1, 1).addDays(o.dia),
                       o.status == 8 || o.status == 10 ? QVariant(kConta1) : QVariant()});
        // the expectation: sorted here by date then key, contacts left out
        std::vector<Ocorrencia> ordem = historia;
        std::sort(ordem.begin(), ordem.end(), [](const Ocorrencia& x, const Ocorrencia& y) {
            return std::pair(x.dia, x.pk) < std::pair(y.dia, y.pk);
        });
        Ocorrencia atual{0, 0, 0};
        for (const Ocorrencia& o : ordem)
            if (o.status != scContato) atual = o;
        const auto l =
            b.Le(u"select IPKSTATUS, IPKHISTORICOCHEQUE from PROC_STATUSATUALCHEQUE(:C)"_s, {cheque});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0][0], QString::number(atual.status)) << "cheque " << cheque;
        EXPECT_EQ(l[0][1], QString::number(atual.pk)) << "cheque " << cheque;
    }
    b.Rollback();
    // the generated lives are more than entries alone
    EXPECT_GT(geradas, 400);
}

} // namespace
