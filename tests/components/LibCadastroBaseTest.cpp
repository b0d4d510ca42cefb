#include "components/LibCadastroBase.h"
#include "AplicacaoTeste.h"
#include "components/CLibCustomDbEditChar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

namespace {

// What the destruction of a register let its handlers hear after the derived form was gone.
struct Ouvido {
    bool derivadoDestruido = false;
    int aposDestruido = 0;
};

// A register that, like the real ones, hears its data source.
class TCadastroOuvinte : public TCadastroBase {
public:
    explicit TCadastroOuvinte(Ouvido& o)
        : TCadastroBase(nullptr, u"CadOuvinte"_s, u"Ouvinte"_s, u"DMCadOuvinte"_s, u"dspOuvinte"_s), ouvido_(o) {
        TFieldDef pk;
        pk.Name = u"PK"_s;
        pk.DataType = ftInteger;
        TFieldDef nome;
        nome.Name = u"NOME"_s;
        nome.DataType = ftString;
        nome.Size = 40;
        cds()->FieldDefs() = {pk, nome};
        cds()->CreateDataSet();
        cds()->Append();
        cds()->FieldByName(u"PK")->SetAsInteger(1);
        cds()->FieldByName(u"NOME")->SetAsString(u"UM"_s);
        cds()->Post();
        Campos().Campo<TCvDbEditChar>(u"DbECNome"_s, {}, u"NOME"_s, u"Nome"_s);
        // the handlers capture the test's record, not the form: they may count after its end
        Ouvido* r = &o;
        auto ouve = [r] {
            if (r->derivadoDestruido) ++r->aposDestruido;
        };
        connect(DataSource(), &TDataSource::DataChange, this, ouve);
        connect(DataSource(), &TDataSource::StateChange, this, ouve);
        connect(DataSource(), &TDataSource::DataSetChanged, this, ouve);
        connect(DataSource(), &TDataSource::ActiveChange, this, ouve);
    }
    ~TCadastroOuvinte() override { ouvido_.derivadoDestruido = true; }

private:
    Ouvido& ouvido_;
};

} // namespace

// The base's teardown (letting go of the dataset and closing it) reaches no handler of the derived
// form, whose members are gone by then; the controls bound to the source are freed after it.
TEST(CadastroBase, DestruicaoNaoChamaOFormDerivadoDesfeito) {
    GaranteAplicacao();
    Ouvido o;
    auto* f = new TCadastroOuvinte(o);
    f->show();
    QApplication::processEvents();
    delete f;
    EXPECT_TRUE(o.derivadoDestruido);
    EXPECT_EQ(o.aposDestruido, 0);
}
