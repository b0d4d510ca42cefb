// The kinds of drawn objects that printed forms and labels refer to by key.
#include "BancoTeste.h"

using namespace dbteste;

class TiposImagemTest : public SuiteComBanco<TipoBanco::Principal> {};

TEST_F(TiposImagemTest, OitoTiposPelaChaveQueODispositivoDesenha) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    const std::vector<Linha> esperado = {
        {u"1"_s, u"1"_s, u"Imagem"_s},          {u"2"_s, u"2"_s, u"Linha"_s},
        {u"3"_s, u"3"_s, u"Linha Horizontal"_s}, {u"4"_s, u"4"_s, u"Linha Vertical"_s},
        {u"5"_s, u"5"_s, u"Quadrado"_s},         {u"6"_s, u"6"_s, u"Retângulo"_s},
        {u"7"_s, u"7"_s, u"Círculo"_s},          {u"8"_s, u"8"_s, u"Elipse"_s},
    };
    EXPECT_EQ(Consulta(tr, u"select PK, CODIGO, DESCRICAO from TIPOIMAGEM order by PK"_s), esperado);
    // A new kind gets the next key.
    EXPECT_EQ(Consulta(tr, u"select gen_id(G_TIPOIMAGEM, 0) from RDB$DATABASE"_s), (std::vector<Linha>{{u"8"_s}}));
}
