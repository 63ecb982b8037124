-- The accounts billed on one meter in a month, associations and private
-- customers together, by account code.
--@codKET int
--@Anul int
--@Luna int
SELECT cod_abon, nume, ore_apa, ore_inc, nr_prs, apa_rob, mp, consum_apa, consum_inc
FROM ConsumAbonati
WHERE An = @Anul AND Luna = @Luna AND (CODA = @codKET OR CODI = @codKET)
ORDER BY cod_abon;
