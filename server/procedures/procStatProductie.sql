-- For each month of a year, the heat bought and produced and the heat
-- invoiced, over every substation ("2024-3"), in month order.
--@An int
SELECT printf('%d-%d', An, Luna) AS Data, SUM(GCAL_PRIMAR) AS Cumparata,
       SUM(GCAL_FACTURAT_EFECTIV) AS Vanduta
FROM jetamc...diferente
WHERE An = @An
GROUP BY Luna, An
ORDER BY Luna;
